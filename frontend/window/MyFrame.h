#pragma once
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "dialogs/Dialogs.h"
#include "helpview/HelpController.h"
#include "window/StartupOptions.h"

class EditMenu;
class GeneratorLink;
class OutputPages;
class PortQuestions;
class ProgramDocument;
class TimelinePage;
class TypingCheck;
class WindowPlacement;
class WindowRun;
class wxSplitterWindow;
struct DryRunResult;
struct ProgramCheckResult;

// The main window: the editor above the output pages, menus, tool bar and status bar. It
// composes the owners of its state and passes the user's commands to them: the document (the
// text and its file), the link to the generator, the run, and the Timeline page.
// Source files: MyFrame.cpp (construction, closing), MyFrameMenus.cpp (the bars of MainMenus,
// greyed commands), MyFrameStartup.cpp (settings, -r, port question, Properties),
// MyFrameFiles.cpp (the File menu's document commands, the title, Palm export),
// MyFrameRun.cpp (run controls), MyFrameTimeline.cpp (the Timeline page and a new document),
// MyFrameHelp.cpp (Help and About, ending without a question).
class MyFrame : public wxFrame {
  public:
    // `dialogs` null: the toolkit's dialogs. Otherwise borrowed; must outlive the window.
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
            long style = wxDEFAULT_FRAME_STYLE,
            const StartupOptions& options = StartupOptions::fromProcess(),
            Dialogs* dialogs = nullptr);
    ~MyFrame() override;

    void myRun();
    // Ends the window without a question: stops the run (the generator gets its resting
    // sequence), keeps unsaved edits in the recovery file, and closes. For the session's and
    // the terminal's signals.
    void endWithoutAsking();

    // The help book that Help loaded; empty before the first Help or when none could be opened.
    const wxString& loadedHelpBook() const { return helpBook; }

  private:
    friend struct MyFrameTestPeer;

    // --- construction and closing (MyFrame.cpp)
    void createEditorLayout(const wxSize& size);
    void createOwners();
    void createStatusBar();
    void OnClose(wxCloseEvent& event);
    // The close box's and Exit's questions: stop a running program, save an edited one. False
    // when the user keeps the window.
    bool userLetsWindowGo();
    void OnCloseRetry(wxTimerEvent& event);

    // --- menus (MyFrameMenus.cpp)
    // The menu bar and the tool bar (window/MainMenus).
    void createMenus();
    void OnUpdateCommand(wxUpdateUIEvent& event);

    // --- start-up and the port (MyFrameStartup.cpp)
    void readStartupSettings(const StartupOptions& options);
    void serveControl(const wxString& path);
    void OnProperties(wxCommandEvent& event);

    // --- files (MyFrameFiles.cpp)
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnOpenExample(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExportPalm(wxCommandEvent& event);
    // A document command may act: no run holds the editor, and the text may go.
    bool mayReplaceProgram();
    void opened(bool loaded);
    void showTitle();
    void OnIdle(wxIdleEvent& event);

    // --- run (MyFrameRun.cpp)
    void OnRun(wxCommandEvent& event);
    void OnResume(wxCommandEvent& event);
    void OnRunFromHere(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnPause(wxCommandEvent& event);
    void OnHold(wxCommandEvent& event);
    void OnSkip(wxCommandEvent& event);
    bool runActive() const;

    // --- the Timeline and a new document (MyFrameTimeline.cpp)
    void createTimelinePage();
    // A new document begins: what stood for the last one goes, as a whole.
    void startDocument();
    void onProgramChecked(const ProgramCheckResult& result);
    void showTimelineOfEditor();
    void followRunOnTimeline();
    void showProgramLine(unsigned line, const std::string& program);
    // The dry run's notes about the line, in the editor while it holds the program they are for.
    void showLineNotes(const std::string& program, const DryRunResult& result);

    // --- help, About, ending without a question (MyFrameHelp.cpp)
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void showAbout(const wxString& model);

    std::unique_ptr<Dialogs> ownDialogs;
    Dialogs* dialogs;
    bool batchMode = false;
    bool endingWithoutAsking = false;
    wxSplitterWindow* splitter = nullptr;  // between the editor and the pages
    std::unique_ptr<OutputPages> outputs;
    TimelinePage* timelinePage = nullptr;
    std::unique_ptr<ProgramDocument> document;
    std::unique_ptr<TypingCheck> typingCheck;
    std::unique_ptr<EditMenu> editMenu;
    std::unique_ptr<GeneratorLink> link;
    std::unique_ptr<PortQuestions> ports;
    std::unique_ptr<WindowRun> run;  // ends before the link it plays on
    std::unique_ptr<WindowPlacement> placement;
    HelpController help{wxHF_DEFAULT_STYLE};
    wxString helpBook;
    wxTimer closeRetry;

    wxDECLARE_EVENT_TABLE();
};
