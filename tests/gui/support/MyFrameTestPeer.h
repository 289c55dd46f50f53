#pragma once
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "window/MyFrame.h"
#include "editor/ProgramEditor.h"
#include "timelineview/TimelinePage.h"
#include "editor/TypingCheck.h"
#include "display/DisplayTarget.h"

// The tests' view of the window's fields.
struct MyFrameTestPeer {
    explicit MyFrameTestPeer(MyFrame& frame) : frame(frame) {}

    ProgramEditor* editor() const { return frame.m_pTextCtrl; }
    TypingCheck& typingCheck() const { return *frame.typingCheck; }
    wxNotebook* notebook() const { return frame.consoleTab; }
    wxSplitterWindow* splitter() const { return frame.splitter; }
    wxPanel* generatorPanel() const { return frame.generatorPanel; }
    TimelinePage* timelinePage() const { return frame.timelinePage; }
    wxString statusBarText(int field) const { return frame.GetStatusBar()->GetStatusText(field); }
    wxStaticText* errorLabel() const { return frame.errorText; }
    wxStaticText* label(DisplayTarget::Label which) const {
        using L = DisplayTarget::Label;
        switch (which) {
            case L::chAFreq:
                return frame.chAFreq;
            case L::chADuty:
                return frame.chADuty;
            case L::chAWave:
                return frame.chAWave;
            case L::chBFreq:
                return frame.chBFreq;
            case L::chBDuty:
                return frame.chBDuty;
            case L::status:
                return frame.status;
            case L::errorText:
                return frame.errorText;
            case L::timeDisplay:
                return frame.timeDisplay;
            case L::offset:
                return frame.offset;
        }
        return nullptr;
    }
    wxString labelText(DisplayTarget::Label which) const { return label(which)->GetLabelText(); }
    const wxString& fileName() const { return frame.fileName; }
    const wxString& curDir() const { return frame.curDir; }
    const wxString& curPath() const { return frame.curPath; }
    const wxString& appPath() const { return frame.appPath; }
    const wxString& port() const { return frame.port; }
    bool batchMode() const { return frame.batchMode; }
    DevIO& link() const { return frame.link; }
    const std::optional<IdentifiedGenerator>& lastIdentified() const {
        return frame.lastIdentified;
    }
    bool running() const { return frame.runActive(); }
    wxHtmlHelpController& help() const { return frame.help; }
    wxFileHistory& recentFiles() const { return frame.recentFiles; }
    void showLineNotes(const std::string& program, const DryRunResult& result) const {
        frame.showLineNotes(program, result);
    }
    bool engineActive() const { return frame.runControls.flag().engineActive.load(); }

    MyFrame& frame;
};
