#pragma once
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

#include "DevIO.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "HelpController.h"
#include "ProgramEditor.h"
#include "RunControls.h"
#include "StartupOptions.h"
#include "UI.h"

class wxNotebook;
class wxPanel;
class wxStaticText;
class TypingCheck;
class Settings;
class WindowTarget;

// The main window: editor, output pages, menus, tool bar and status bar; owns the serial link,
// the display adapter and the Palm writer for its whole life.
// Source files: MyFrame.cpp (construction, closing), MyFrameStartup.cpp (settings, -r, port
// question), MyFrameRun.cpp (run controls), MyFrameFiles.cpp (New, Open, Save, Save As),
// MyFrameProperties.cpp, MyFrameExport.cpp and MyFrameHelp.cpp (Help and About).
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
    void OnNew(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExportPalm(wxCommandEvent& event);
    void OnRun(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnPause(wxCommandEvent& event);
    void OnHold(wxCommandEvent& event);
    void OnSkip(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void myRun();

  private:
    friend struct MyFrameTestPeer;

    // --- construction (MyFrame.cpp)
    void createOutputPages();
    void createOutputLabels();
    void styleOutputLabels();
    void createEditorLayout(const wxSize& size);
    void createMenus();
    void createToolBar();
    void bindKeys();
    void wireDisplay();

    // --- closing (MyFrame.cpp)
    void OnClose(wxCloseEvent& event);
    void OnCloseRetry(wxTimerEvent& event);
    // Stops a run and waits until its engine no longer uses the link and the display adapter.
    bool endRun(int timeoutMs);

    // --- start-up (MyFrameStartup.cpp)
    void readStartupSettings(const StartupOptions& options);
    void handleRunOption(const wxArrayString& args);
    void loadRememberedFile();
    void settlePort(Settings& settings);

    // --- files (MyFrameFiles.cpp)
    void saveThroughDialog();
    // Makes the chosen file the current one and records name, directory and path in the
    // settings, in this order. False when the directory could not be written.
    bool rememberFile(const Dialogs::FileChoice& choice);
    void showFileTitle();
    wxString settingsPath() const;

    // --- run (MyFrameRun.cpp)
    void settlePreviousRun();

    // Fields of the window, in the order of its data model. The run state (`running`, the
    // engine of the current run) lives in runControls, which guards it against the engine.
    wxString fileName;
    wxString curDir;
    wxString curPath;
    wxString appPath;
    wxString port;
    bool batchMode = false;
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
    DevIO dIO;
    UI ui;
    FileIO fIO;

    RunControls runControls;
    wxString runDevName;  // the model identified at the start of the current run
    std::unique_ptr<WindowTarget> target;
    std::unique_ptr<TypingCheck> typingCheck;
    std::unique_ptr<Dialogs> ownDialogs;
    Dialogs* dialogs;
    HelpController help{wxHF_DEFAULT_STYLE};
    bool helpBookAdded = false;
    wxTimer closeRetry;

    wxDECLARE_EVENT_TABLE();
};
