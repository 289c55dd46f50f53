#pragma once
#include <wx/fdrepdlg.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/Dialogs.h"
#include "helpview/HelpController.h"
#include "editor/ProgramEditor.h"
#include "run/RunReport.h"
#include "run/RunTexts.h"
#include "window/StartupOptions.h"
#include "window/WindowCommandLine.h"
#include "control/ControlServer.h"
#include "control/RunCommands.h"
#include "display/LabelDisplay.h"
#include "engine/EarlyEnd.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "engine/StartPoint.h"
#include "files/FileIO.h"
#include "generator/IdentifyGenerator.h"
#include "serial/DevIO.h"
#include "session/RunSession.h"
#include "settings/Settings.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"

class wxNotebook;
class wxSplitterWindow;
class WindowPlacement;
class RecoveryFile;
class wxPanel;
class wxStaticText;
class TimelinePage;
class TypingCheck;
struct ProgramCheckResult;
struct DryRunResult;
class Settings;
class WindowTarget;

// The main window: editor, output pages, menus, tool bar and status bar; owns the serial link,
// the display adapter and the Palm writer for its whole life.
// Source files: MyFrame.cpp (construction, closing), MyFrameMenus.cpp (menus, tool bar, keys,
// greyed commands), MyFrameStartup.cpp (settings, -r, port question), MyFrameRun.cpp (run
// controls), MyFrameFiles.cpp (New, Open, recent files, Save, Save As, the question about
// unsaved changes, the title), MyFrameExamples.cpp (Open Example), MyFrameEdit.cpp (the Edit
// menu; the View menu is ViewMenu.cpp), MyFrameProperties.cpp,
// MyFrameExport.cpp, MyFrameHelp.cpp (Help and About), MyFrameTimeline.cpp (the Timeline
// page) and MyFrameRecovery.cpp (ending without a question, and the edits it kept).
class MyFrame : public wxFrame {
  public:
    // `dialogs` null: the toolkit's dialogs. Otherwise borrowed; must outlive the window.
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
            long style = wxDEFAULT_FRAME_STYLE,
            const StartupOptions& options = StartupOptions::fromProcess(),
            Dialogs* dialogs = nullptr);
    ~MyFrame() override;

    static wxString stFindAppPath(const wxString& argv0, const wxString& cwd,
                                  const wxString& appVariableName);

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenExample(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExportPalm(wxCommandEvent& event);
    void OnRun(wxCommandEvent& event);
    void OnResume(wxCommandEvent& event);
    void OnRunFromHere(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnPause(wxCommandEvent& event);
    void OnHold(wxCommandEvent& event);
    void OnSkip(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnEditCommand(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    void myRun();
    // Ends the window without a question: stops the run (the generator gets its resting
    // sequence), keeps unsaved edits in the recovery file, and closes. For the session's and
    // the terminal's signals.
    void endWithoutAsking();

    // The help book that Help loaded; empty before the first Help or when none could be opened.
    const wxString& loadedHelpBook() const { return helpBook; }

  private:
    friend struct MyFrameTestPeer;

    // --- construction (MyFrame.cpp)
    void createOutputPages();
    void createOutputLabels();
    void styleOutputLabels();
    void createEditorLayout(const wxSize& size);
    void createStatusBar();
    void createMenus();
    void createToolBar();
    void bindKeys();
    void wireDisplay();
    void OnUpdateCommand(wxUpdateUIEvent& event);

    // --- Edit menu (MyFrameEdit.cpp)
    // Whether an Edit command can act now; nothing for other commands.
    std::optional<bool> editCommandEnabled(int id) const;
    void showFindDialog(bool replace);
    void closeFindDialog();
    void OnFindDialog(wxFindDialogEvent& event);
    void findText(const wxString& what, int flags);

    // --- timeline (MyFrameTimeline.cpp)
    void createTimelinePage();
    void onProgramChecked(const ProgramCheckResult& result);
    void showTimelineOfEditor();
    void takeRunLength(const std::string& program, const DryRunResult& result);
    void identifiedGenerator(const std::optional<IdentifiedGenerator>& answer);
    void rememberGenerator();
    void followRunOnTimeline();
    void showRunEnd();
    // The status bar's field of the link: the port and the model that answered.
    void showLinkStatus();
    void showProgramLine(unsigned line, const std::string& program);
    // The dry run's notes about the line, in the editor while it holds the program they are for.
    void showLineNotes(const std::string& program, const DryRunResult& result);

    // --- closing (MyFrame.cpp)
    void OnClose(wxCloseEvent& event);
    // The close box's and Exit's questions: stop a running program, save an edited one. False
    // when the user keeps the window.
    bool userLetsWindowGo();
    void OnCloseRetry(wxTimerEvent& event);
    // Stops a run and waits until its engine no longer uses the link and the display adapter.
    bool endRun(int timeoutMs);

    // --- start-up (MyFrameStartup.cpp)
    void readStartupSettings(const StartupOptions& options);
    bool openProgramArgument(const WindowCommandLine& commandLine);
    void loadRememberedFile();
    void settlePort(Settings& settings);
    void serveControl(const wxString& path);

    // --- files (MyFrameFiles.cpp)
    // True when the editor's text may go: unchanged since loaded or saved, saved on request, or
    // discarded. False when the user cancelled or the save did not happen.
    bool mayReplaceProgram();
    // Save: to the current file, or through the dialog. True when the text reached a file.
    bool saveProgram();
    bool saveThroughDialog();
    bool writeProgram(const wxString& path);
    // Loads a program file into the editor, refusing one too large to be a program. False, with
    // the reason in the toolkit's log, when the editor keeps its text.
    bool loadProgram(const wxString& path);
    // Makes the file at `path` the current one and records its name, directory and path in the
    // settings, in this order, and the file first among the recent ones. False when the
    // settings could not be written.
    bool rememberFile(const wxString& path);
    void forgetRecentFile(const wxString& path);
    // Writes the changed settings; a failure is shown with the file and its reason. True when
    // the file holds them.
    bool saveSettings(Settings& settings);
    wxArrayString recentPaths() const;
    // "Zelt" or the current file's path and " - Zelt", with "*" in front while edited.
    wxString windowTitle() const;
    void showTitle();
    void OnIdle(wxIdleEvent& event);
    wxString settingsPath() const;

    // --- recovery (MyFrameRecovery.cpp)
    void keepUnsavedEdits();
    void offerRecovery();
    bool restoreEdits(const wxString& text);
    void refuseRecovery(const RecoveryFile& recovery, const wxString& reason);

    // --- run (MyFrameRun.cpp)
    // Every run starts here: from the top, where the last run ended, a line or a moment.
    void startRun(const StartPoint& start);
    void settlePreviousRun();
    void onRunEnded();
    // The start point is one the run never gets to: the user hears why, and nothing starts.
    void onStartNotReached(const StartPoint& start, const std::string& reason);
    // Resume can act: the last run ended early and the editor's text is still its program.
    bool canResume() const;
    void OnProgramModified(wxStyledTextEvent& event);
    // The session's steps before the engine are over, on the window's thread.
    void onPrepared(const SessionOutcome& outcome);
    // The generator answered, or not, to the identification of a run, made off the window's
    // thread; the run starts now (after the box that says it did not answer).
    void onIdentified(const SessionOutcome& outcome);
    using IdentifiedThen = std::function<void(const std::optional<IdentifiedGenerator>&)>;
    // Identifies the generator on the window's identification worker (up to `attempts`
    // exchanges) and hands the answer to `then` on the window's thread. While it asks, what
    // needs the link (About, Properties, Run) waits its turn in afterAsking. Nothing is handed
    // over once the window closes.
    void identifyThen(int attempts, IdentifiedThen then);
    void joinIdentification();
    // Runs what waited for the link while it was asked.
    void runAfterAsking();
    void showAbout(const wxString& model);
    void onPropertiesIdentified(const std::optional<IdentifiedGenerator>& answer);
    // A run is active, or being started (its identification is under way); the link is the
    // run's then.
    bool runActive() const { return runControls.isRunning() || identifying.load(); }

    // Fields of the window. The run state (`running`, the
    // engine of the current run) lives in runControls, which guards it against the engine.
    wxString fileName;
    wxString curDir;
    wxString curPath;
    wxString appPath;
    wxString port;
    bool batchMode = false;
    bool endingWithoutAsking = false;
    ProgramEditor* m_pTextCtrl = nullptr;
    wxPanel* generatorPanel = nullptr;
    wxPanel* errorPanel = nullptr;
    wxStaticText* chAFreq = nullptr;
    wxStaticText* chADuty = nullptr;
    wxStaticText* chAWave = nullptr;
    wxStaticText* chBFreq = nullptr;
    wxStaticText* chBDuty = nullptr;
    wxStaticText* chBWave = nullptr;  // there is no channel B wave label
    wxStaticText* status = nullptr;
    wxStaticText* errorText = nullptr;
    wxStaticText* timeDisplay = nullptr;
    wxStaticText* offset = nullptr;
    wxNotebook* consoleTab = nullptr;
    wxSplitterWindow* splitter = nullptr;  // between the editor and the pages
    std::unique_ptr<WindowPlacement> placement;
    TimelinePage* timelinePage = nullptr;
    DevIO link;
    LabelDisplay ui;
    FileIO fIO;

    RunControls runControls;
    RunPosition runPosition;  // where the run stands, for the Timeline page and the status bar
    TimeLabel timeLabel{ui, runPosition};  // the Time label, from the position and the exact time
    // --control: other processes act on the current run; ends before what it reads.
    RunCommandTarget controlTarget{runControls, runPosition, timeLabel};
    ControlServer controlServer;
    std::unique_ptr<RunEvents> faultMarks;  // the window target's marks of a faulty line
    std::unique_ptr<RunReport> runReport;   // the offset sent and how the run ended
    LinkState linkState;
    EventFanOut runEvents;   // what a run tells: the display adapter, the position, the marks
    std::string runProgram;  // the program whose identification is under way, or the last run's
    StartPoint runStart;     // where that run begins
    EarlyEnd earlyEnd;       // whether the last run ended before the program's end, and where
    // Program time where the last run ended early; gone when the program changes.
    std::optional<std::int64_t> resumeAtMs;
    RunSession session{link};    // the start of each run; its worker identifies the generator
    std::thread identification;  // About's and Properties' identification of the generator
    std::atomic<bool> identifying{false};
    bool runCancelled = false;  // the window is closing: no run starts any more
    wxString runDevName;        // the model identified at the start of the current run
    // About's or Properties' identification is under way on its worker.
    bool askingLink = false;
    std::vector<std::function<void()>> afterAsking;
    // The generator that answered the last identification, if it did.
    std::optional<IdentifiedGenerator> lastIdentified;
    std::unique_ptr<WindowTarget> target;
    std::unique_ptr<TypingCheck> typingCheck;
    std::unique_ptr<Dialogs> ownDialogs;
    Dialogs* dialogs;
    HelpController help{wxHF_DEFAULT_STYLE};
    wxString helpBook;
    wxTimer closeRetry;
    wxFileHistory recentFiles{Settings::maxRecentFiles, wxID_FILE1};
    wxFindReplaceData findData{wxFR_DOWN};
    wxWeakRef<wxFindReplaceDialog> findDialog;
    bool findDialogReplaces = false;

    wxDECLARE_EVENT_TABLE();
};
