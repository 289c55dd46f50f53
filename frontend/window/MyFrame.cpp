#include "window/MyFrame.h"

#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "look/AppIcon.h"
#include "window/CommandIds.h"
#include "window/FirstShow.h"
#include "window/FirstWindowSize.h"
#include "editor/ProgramEditor.h"
#include "editor/TypingCheck.h"
#include "window/WindowPlacement.h"
#include "run/WindowTarget.h"
#include "timelineview/TimelinePage.h"
#include "dialogs/WxDialogs.h"

namespace {

constexpr int outputFontPoints = 12;
constexpr int frameBorder = 3;
constexpr int errorBorder = 2;
// A stopped engine only sends the resting sequence; the link gives up on a stalled write
// within a second, so this is ample.
constexpr int closeWaitMs = 5000;
constexpr int closeRetryMs = 500;
constexpr int statusFields = 3;
constexpr int minimumPaneHeight = 60;
constexpr int tabsHeightInLines = 3;

const wxColour cyan(0, 255, 255);
const wxColour lightGreen(128, 255, 128);
const wxColour white(255, 255, 255);

wxStaticText* newLabel(wxWindow* parent, const wxString& text, const wxString& name,
                       long style = 0) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style, name);
}

void styleLabel(wxStaticText* label, const wxColour& colour) {
    label->SetFont(wxFont(outputFontPoints, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                          wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT));
    label->SetBackgroundColour(*wxBLACK);
    label->SetForegroundColour(colour);
}

}  // namespace

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                 const StartupOptions& options, Dialogs* inDialogs)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style, "frame"),
      ownDialogs(inDialogs == nullptr ? new WxDialogs : nullptr),
      dialogs(inDialogs == nullptr ? ownDialogs.get() : inDialogs),
      closeRetry(this) {
    appPath = stFindAppPath(options.executablePath, "", "");
    SetIcons(appIcons());
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_LIVE_UPDATE | wxSP_3DSASH, "splitter");
    createOutputPages();
    createEditorLayout(size);
    createStatusBar();
    readStartupSettings(options);
    showLinkStatus();
    createMenus();
    createToolBar();
    // The minimum again, now that the bars take their share; the window grows to it.
    wxSize wanted = GetSize();
    GetSizer()->SetSizeHints(this);
    wanted.IncTo(GetMinSize());
    SetSize(wanted);
    // With its menus and tools, so that the splitter has its final height.
    placement = std::make_unique<WindowPlacement>(WindowPlacement::besideSettings(settingsPath()));
    if (!placement->restore(*this, *splitter)) placeFirstTime(*this);
    bindKeys();
    wireDisplay();
    runControls.setEndNotice([this] { CallAfter(&MyFrame::onRunEnded); });
    m_pTextCtrl->SetFocus();
    prepareFirstShow(*this);
    // A batch run does not wait for a question; the kept edits wait for an ordinary start.
    if (!batchMode) offerRecovery();
    if (batchMode) myRun();
}

MyFrame::~MyFrame() {
    // A window deleted without closing: the engine must not outlive the objects it borrows. Its
    // waits and writes are bounded, so the join ends.
    runControls.setEndNotice(nullptr);
    controlServer.stop();
    m_pTextCtrl->Unbind(wxEVT_STC_MODIFIED, &MyFrame::OnProgramModified, this);
    session.join();
    joinIdentification();
    runControls.stop();
    runControls.waitForEnd(-1);
    if (target) target->detach();
}

void MyFrame::createOutputPages() {
    consoleTab =
        new wxNotebook(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    generatorPanel = new wxPanel(consoleTab, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL, "console");
    generatorPanel->SetBackgroundColour(wxColour(0, 0, 0));
    errorPanel = new wxPanel(consoleTab, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL, "console");
    createOutputLabels();
    styleOutputLabels();

    auto* generatorSizer = new wxBoxSizer(wxVERTICAL);
    for (wxStaticText* label :
         {chAFreq, chADuty, chAWave, chBFreq, chBDuty, offset, timeDisplay, status})
        generatorSizer->Add(label, 0, wxEXPAND, 0);
    generatorPanel->SetSizer(generatorSizer);

    auto* errorSizer = new wxBoxSizer(wxVERTICAL);
    errorSizer->Add(errorText, 1, wxEXPAND | wxALL, errorBorder);
    errorPanel->SetSizer(errorSizer);

    consoleTab->AddPage(generatorPanel, "Generator output", true);
    consoleTab->AddPage(errorPanel, "Error messages", true);
    createTimelinePage();
    consoleTab->SetSelection(0);
}

void MyFrame::createOutputLabels() {
    chAFreq = newLabel(generatorPanel, "Chan A frequency:", "staticText");
    chADuty = newLabel(generatorPanel, "Chan A duty     :", "staticText2");
    chAWave = newLabel(generatorPanel, "Chan A wave     :", "staticText3");
    chBFreq = newLabel(generatorPanel, "Chan B frequency:", "staticText4");
    chBDuty = newLabel(generatorPanel, "Chan B duty     :", "staticText5");
    timeDisplay =
        newLabel(generatorPanel, "Time       total:             remaining:", "staticText8");
    offset = newLabel(generatorPanel, "Offset          :", "staticText6");
    status = newLabel(generatorPanel, "Status          :", "staticText7");
    errorText = newLabel(errorPanel, noErrorsText, "staticText101", wxST_NO_AUTORESIZE);
}

void MyFrame::styleOutputLabels() {
    styleLabel(chAFreq, cyan);
    styleLabel(chADuty, cyan);
    styleLabel(chAWave, cyan);
    styleLabel(chBFreq, lightGreen);
    styleLabel(chBDuty, lightGreen);
    styleLabel(timeDisplay, white);
    styleLabel(status, white);
    styleLabel(offset, white);
}

void MyFrame::createEditorLayout(const wxSize& size) {
    m_pTextCtrl = new ProgramEditor(splitter);
    typingCheck = std::make_unique<TypingCheck>(*m_pTextCtrl, [this] { return runActive(); });
    typingCheck->onChecked([this](const ProgramCheckResult& result) { onProgramChecked(result); });
    m_pTextCtrl->Bind(wxEVT_STC_MODIFIED, &MyFrame::OnProgramModified, this);
    // The editor and the pages share the height, and keep their shares as the window grows.
    splitter->SetSashGravity(0.5);
    splitter->SetMinimumPaneSize(minimumPaneHeight);
    splitter->SplitHorizontally(m_pTextCtrl, consoleTab);
    // The window is never so small that half of it cannot show all of the generator's labels.
    // (From the page's own labels and room for the tabs: before GTK first places it, a notebook
    // knows neither.)
    const wxSize page = generatorPanel->GetBestSize();
    const int pagesHeight = page.y + tabsHeightInLines * consoleTab->GetCharHeight();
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

void MyFrame::wireDisplay() {
    WindowTarget::Controls controls{
        {chAFreq, chADuty, chAWave, chBFreq, chBDuty, status, errorText, timeDisplay, offset},
        consoleTab,
        m_pTextCtrl,
        [this] { return timelinePage->hasKeyboard(); }};
    target = std::make_unique<WindowTarget>(this, controls);
    ui.setTarget(target.get());
    // The position first: by the time a status text shows, it has moved.
    faultMarks = target->faultMarks();
    runReport = std::make_unique<RunReport>(*target);
    runEvents =
        EventFanOut({&runPosition, &ui, &timeLabel, faultMarks.get(), runReport.get(), &earlyEnd});
}

// Exit closes as the close box does, with the same questions.
void MyFrame::OnQuit(wxCommandEvent&) {
    Close();
}

void MyFrame::OnClose(wxCloseEvent& event) {
    // A forced close (endWithoutAsking, or a retry below) asks nothing and cannot be refused.
    if (event.CanVeto() && !userLetsWindowGo()) {
        event.Veto();
        return;
    }
    if (!endRun(closeWaitMs)) {
        // The engine is still stuck in a write; the window goes once it has let go.
        Hide();
        closeRetry.StartOnce(closeRetryMs);
        return;
    }
    // The engine has sent the resting sequence; the link is the window's again.
    link.close();
    placement->save(*this, *splitter);
    target->detach();
    closeFindDialog();
    if (wxFrame* helpFrame = help.GetFrame()) helpFrame->Close(true);
    Destroy();
}

bool MyFrame::userLetsWindowGo() {
    if (runActive() && !dialogs->confirmStopRun(this)) return false;
    return mayReplaceProgram();
}

void MyFrame::OnCloseRetry(wxTimerEvent&) {
    Close(true);
}

bool MyFrame::endRun(int timeoutMs) {
    // A run still being identified does not start any more.
    runCancelled = true;
    session.join();
    joinIdentification();
    runControls.stop();
    return runControls.waitForEnd(timeoutMs);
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
    EVT_MENU(ID_Undo, MyFrame::OnEditCommand)
    EVT_MENU(ID_Redo, MyFrame::OnEditCommand)
    EVT_MENU(ID_Cut, MyFrame::OnEditCommand)
    EVT_MENU(ID_Copy, MyFrame::OnEditCommand)
    EVT_MENU(ID_Paste, MyFrame::OnEditCommand)
    EVT_MENU(ID_SelectAll, MyFrame::OnEditCommand)
    EVT_MENU(ID_Find, MyFrame::OnFind)
    EVT_MENU(ID_FindNext, MyFrame::OnFindNext)
    EVT_MENU(ID_Replace, MyFrame::OnReplace)
    EVT_MENU(ID_GoToLine, MyFrame::OnGoToLine)
    EVT_FIND(wxID_ANY, MyFrame::OnFindDialog)
    EVT_FIND_NEXT(wxID_ANY, MyFrame::OnFindDialog)
    EVT_FIND_REPLACE(wxID_ANY, MyFrame::OnFindDialog)
    EVT_FIND_REPLACE_ALL(wxID_ANY, MyFrame::OnFindDialog)
    EVT_FIND_CLOSE(wxID_ANY, MyFrame::OnFindDialog)
    // Closing during a run must first let the run end: the engine uses the link and the labels.
    EVT_CLOSE(MyFrame::OnClose)
    EVT_TIMER(wxID_ANY, MyFrame::OnCloseRetry)
    EVT_IDLE(MyFrame::OnIdle)
wxEND_EVENT_TABLE()
    // clang-format on
