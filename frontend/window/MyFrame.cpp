#include "window/MyFrame.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "dialogs/WxDialogs.h"
#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "editor/TypingCheck.h"
#include "look/AppIcon.h"
#include "run/GeneratorLink.h"
#include "run/OutputPages.h"
#include "run/PortQuestions.h"
#include "run/WindowRun.h"
#include "run/WindowTarget.h"
#include "settings/AppPath.h"
#include "timelineview/TimelinePage.h"
#include "window/CommandIds.h"
#include "window/EditMenu.h"
#include "window/FirstShow.h"
#include "window/FirstWindowSize.h"
#include "window/MainMenus.h"
#include "window/WindowPlacement.h"

namespace {

constexpr int frameBorder = 3;
// A stopped engine only sends the resting sequence; the link gives up on a stalled write
// within a second, so this is ample.
constexpr int closeWaitMs = 5000;
constexpr int closeRetryMs = 500;
constexpr int statusFields = 3;
constexpr int minimumPaneHeight = 60;
constexpr int tabsHeightInLines = 3;

}  // namespace

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                 const StartupOptions& options, Dialogs* inDialogs)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style, "frame"),
      ownDialogs(inDialogs == nullptr ? new WxDialogs : nullptr),
      dialogs(inDialogs == nullptr ? ownDialogs.get() : inDialogs),
      closeRetry(this) {
    SetIcons(appIcons());
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_LIVE_UPDATE | wxSP_3DSASH, "splitter");
    outputs = std::make_unique<OutputPages>(splitter);
    createTimelinePage();
    auto* editor = new ProgramEditor(splitter);  // the splitter's child
    document = std::make_unique<ProgramDocument>(*this, *editor, *dialogs,
                                                 findAppPath(options.executablePath, "", ""));
    createEditorLayout(size);
    createStatusBar();
    createOwners();
    readStartupSettings(options);
    createMenus();
    // The minimum again, now that the bars take their share; the window grows to it.
    wxSize wanted = GetSize();
    GetSizer()->SetSizeHints(this);
    wanted.IncTo(GetMinSize());
    SetSize(wanted);
    // With its menus and tools, so that the splitter has its final height.
    placement = std::make_unique<WindowPlacement>(
        WindowPlacement::besideSettings(document->settingsPath()));
    if (!placement->restore(*this, *splitter)) placeFirstTime(*this);
    bindMainWindowKeys(*this);
    document->editor().SetFocus();
    prepareFirstShow(*this);
    // A batch run does not wait for a question; the kept edits wait for an ordinary start.
    if (!batchMode) document->offerRecovery();
    if (batchMode) myRun();
}

// A window deleted without closing: the run's owner lets its engine go before what it borrows.
MyFrame::~MyFrame() = default;

void MyFrame::createEditorLayout(const wxSize& size) {
    ProgramEditor& editor = document->editor();
    wxNotebook* pages = outputs->notebook();
    // The editor and the pages share the height, and keep their shares as the window grows.
    splitter->SetSashGravity(0.5);
    splitter->SetMinimumPaneSize(minimumPaneHeight);
    splitter->SplitHorizontally(&editor, pages);
    // The window is never so small that half of it cannot show all of the generator's labels.
    // (From the page's own labels and room for the tabs: before GTK first places it, a notebook
    // knows neither.)
    const wxSize page = outputs->generatorPanel()->GetBestSize();
    const int pagesHeight = page.y + tabsHeightInLines * pages->GetCharHeight();
    splitter->SetMinSize(wxSize(page.x, 2 * pagesHeight + splitter->GetSashSize()));
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(splitter, 1, wxEXPAND | wxALL, frameBorder);
    SetSizer(frameSizer);
    frameSizer->SetSizeHints(this);
    SetSize(size);
}

// Messages and how the last run ended; the time; the link.
void MyFrame::createStatusBar() {
    CreateStatusBar(statusFields, wxSTB_SIZEGRIP, 0, "status_line");
    const int widths[statusFields] = {-2, -3, -4};
    SetStatusWidths(statusFields, widths);
}

void MyFrame::createOwners() {
    ProgramEditor& editor = document->editor();
    editMenu = std::make_unique<EditMenu>(*this, editor, *dialogs);
    link = std::make_unique<GeneratorLink>(*this, document->settingsPath());
    ports = std::make_unique<PortQuestions>(*this, *dialogs, *link, document->settingsPath());
    link->onStatus([this](const wxString& text) { SetStatusText(text, 2); });
    // The dry runs play on the generator that answered, or the widest limits, which the engine
    // also assumes when none did.
    link->onIdentified([this](const std::optional<IdentifiedGenerator>& answer) {
        timelinePage->setModel(answer ? answer->model : GeneratorModel::widest());
    });
    WindowTarget::Controls controls = outputs->controls(&editor);
    controls.keyboardStays = [this] {
        return timelinePage != nullptr && timelinePage->hasKeyboard();
    };
    run = std::make_unique<WindowRun>(*this, *dialogs, *link, controls);
    run->onLaunched([this] { followRunOnTimeline(); });
    run->onEnded([this](const wxString& ending) { timelinePage->showRunEnd(ending); });
    typingCheck = std::make_unique<TypingCheck>(editor, [this] { return runActive(); });
    typingCheck->onChecked([this](const ProgramCheckResult& result) { onProgramChecked(result); });
    document->onNewDocument([this] { startDocument(); });
}

void MyFrame::OnClose(wxCloseEvent& event) {
    // A forced close (endWithoutAsking, or a retry below) asks nothing and cannot be refused.
    if (event.CanVeto() && !userLetsWindowGo()) {
        event.Veto();
        return;
    }
    if (!run->end(closeWaitMs)) {
        // The engine is still stuck in a write; the window goes once it has let go.
        Hide();
        closeRetry.StartOnce(closeRetryMs);
        return;
    }
    // The engine has sent the resting sequence; the link is the window's again.
    link->device().close();
    placement->save(*this, *splitter);
    run->detach();
    editMenu->closeFindDialog();
    if (wxFrame* helpFrame = help.GetFrame()) helpFrame->Close(true);
    Destroy();
}

bool MyFrame::userLetsWindowGo() {
    if (runActive() && !dialogs->confirmStopRun(this)) return false;
    return document->mayReplace();
}

void MyFrame::OnCloseRetry(wxTimerEvent&) {
    Close(true);
}

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(ID_Quit, MyFrame::OnQuit)
    EVT_MENU(ID_About, MyFrame::OnAbout)
    EVT_MENU(ID_Help, MyFrame::OnHelp)
    EVT_MENU(ID_Open, MyFrame::OnOpen)
    EVT_MENU(ID_OpenExample, MyFrame::OnOpenExample)
    EVT_MENU(ID_New, MyFrame::OnNew)
    EVT_MENU(ID_SaveAs, MyFrame::OnSaveAs)
    EVT_MENU(ID_Save, MyFrame::OnSave)
    EVT_MENU(ID_ExportPalm, MyFrame::OnExportPalm)
    EVT_MENU(ID_Run, MyFrame::OnRun)
    EVT_MENU(ID_Resume, MyFrame::OnResume)
    EVT_MENU(ID_RunFromHere, MyFrame::OnRunFromHere)
    EVT_MENU(ID_Stop, MyFrame::OnStop)
    EVT_MENU(ID_Pause, MyFrame::OnPause)
    EVT_MENU(ID_Hold, MyFrame::OnHold)
    EVT_MENU(ID_Skip, MyFrame::OnSkip)
    EVT_MENU(ID_Properties, MyFrame::OnProperties)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, MyFrame::OnRecentFile)
    // Closing during a run must first let the run end: the engine uses the link and the labels.
    EVT_CLOSE(MyFrame::OnClose)
    EVT_TIMER(wxID_ANY, MyFrame::OnCloseRetry)
    EVT_IDLE(MyFrame::OnIdle)
wxEND_EVENT_TABLE()
    // clang-format on
