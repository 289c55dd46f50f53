#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <cstdio>
#include <memory>

#include "window/CommandIds.h"
#include "dialogs/EndableMessageBox.h"
#include "dialogs/ModalDialogs.h"
#include "window/MyFrame.h"
#include "window/WindowCommandLine.h"
#include "window/WindowSignals.h"
#include "ZeltVersion.h"

class MyApp : public wxApp {
  public:
    ~MyApp() override = default;
    // The window does the rest; a batch run (-r) starts before it is first shown.
    bool OnInit() override {
        logGui = new EndableLogGui;
        delete wxLog::SetActiveTarget(logGui);
        // Before the window: its construction may ask for a port or start a batch run.
        signals = std::make_unique<WindowSignals>([this](int signal) {
            // The first signal decides the status; the window ends once, whatever follows.
            if (endedBy == 0) endedBy = signal;
            logGui->toStandardError();
            if (frame)
                frame->endWithoutAsking();
            else
                endModalDialogs();  // a question asked while the window is being made
        });
        frame = new MyFrame("Zelt", wxPoint(50, 50), wxSize(640, 480));
        // The program ends with its window, whatever else is still open (the help book).
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == frame.get()) ExitMainLoop();
            event.Skip();
        });
        frame->Show(true);
        if (endedBy != 0) frame->endWithoutAsking();
        if (WindowCommandLine::parse(argv.GetArguments()).checkHelp)
            CallAfter(&MyApp::checkHelpBook);
        return true;
    }

    int OnRun() override {
        const int status = wxApp::OnRun();
        signals.reset();
        // Ended by a signal: 128 + its number, as shells report it.
        if (endedBy != 0) return 128 + endedBy;
        return helpCheckFailed ? 1 : status;
    }

  private:
    // Help as the user gives it, from the menu; then the book it loaded, and the end.
    void checkHelpBook() {
        frame->ProcessCommand(ID_Help);
        const wxString book = frame->loadedHelpBook();
        helpCheckFailed = book.empty();
        if (helpCheckFailed)
            std::fprintf(stderr, "zelt: the help book could not be opened\n");
        else
            std::printf("zelt: help book %s\n", book.utf8_str().data());
        std::fflush(stdout);
        frame->Close(true);
        ExitMainLoop();
    }

    EndableLogGui* logGui = nullptr;  // owned by the toolkit's log
    wxWeakRef<MyFrame> frame;
    std::unique_ptr<WindowSignals> signals;
    int endedBy = 0;
    bool helpCheckFailed = false;
};

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

// What wxEntry does, with one line of our own instead of the toolkit's timestamped complaint
// when there is no display to open.
int runWindow(int argc, char** argv) {
    {
        wxLogNull toolkitQuiet;
        if (!wxEntryStart(argc, argv)) {
            std::fputs(noDisplayMessage, stderr);
            return 1;
        }
    }
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return status;
}

}  // namespace

// --version and --help need no display, so they are answered before the toolkit starts.
int main(int argc, char** argv) {
    const WindowCommandLine commandLine =
        WindowCommandLine::parse(wxArrayString(argc, const_cast<const char**>(argv)));
    if (commandLine.version) {
        std::printf("zelt %s\n", zeltVersion);
        return 0;
    }
    if (commandLine.help) {
        std::fputs(windowUsage, stdout);
        return 0;
    }
    return runWindow(argc, argv);
}
