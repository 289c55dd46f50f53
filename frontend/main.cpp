#include <wx/app.h>

#include <cstdio>

#include "CommandIds.h"
#include "MyFrame.h"
#include "WindowCommandLine.h"
#include "ZeltVersion.h"

class MyApp : public wxApp {
  public:
    ~MyApp() override = default;
    // The window does the rest; a batch run (-r) starts before it is first shown.
    bool OnInit() override {
        frame = new MyFrame("Zelt", wxPoint(50, 50), wxSize(640, 480));
        frame->Show(true);
        if (WindowCommandLine::parse(argv.GetArguments()).checkHelp)
            CallAfter(&MyApp::checkHelpBook);
        return true;
    }

    int OnRun() override {
        const int status = wxApp::OnRun();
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

    MyFrame* frame = nullptr;
    bool helpCheckFailed = false;
};

wxIMPLEMENT_APP_NO_MAIN(MyApp);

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
    return wxEntry(argc, argv);
}
