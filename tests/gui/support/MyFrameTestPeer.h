/*
 * Lets the window tests reach the objects a MyFrame holds, without adding accessors to MyFrame
 * itself. A peer stores nothing but a reference and looks the member up at each call, so the
 * fixture can make a new one for every use. The shorthands for the editor, pages, labels and run
 * go through document(), outputs() and run().
 */
#pragma once
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "display/DisplayTarget.h"
#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "editor/TypingCheck.h"
#include "run/GeneratorLink.h"
#include "run/OutputPages.h"
#include "run/WindowRun.h"
#include "timelineview/TimelinePage.h"
#include "window/MyFrame.h"

// The tests' way to the owners the window composes; each is tested through its own interface.
struct MyFrameTestPeer {
    // The frame must outlive the peer; after closeFrame a kept peer refers to a deleted window.
    explicit MyFrameTestPeer(MyFrame& frame) : frame(frame) {}

    // The owners are dereferenced unchecked, so the frame must have created them.
    ProgramDocument& document() const { return *frame.document; }
    GeneratorLink& link() const { return *frame.link; }
    WindowRun& run() const { return *frame.run; }
    OutputPages& outputs() const { return *frame.outputs; }
    TimelinePage* timelinePage() const { return frame.timelinePage; }
    TypingCheck& typingCheck() const { return *frame.typingCheck; }
    wxSplitterWindow* splitter() const { return frame.splitter; }
    wxHtmlHelpController& help() const { return frame.help; }
    bool batchMode() const { return frame.batchMode; }
    void showLineNotes(const std::string& program, const DryRunResult& result) const {
        frame.showLineNotes(program, result);
    }

    // Shorthands for what most tests look at.
    ProgramEditor* editor() const { return &document().editor(); }
    wxNotebook* notebook() const { return outputs().notebook(); }
    wxPanel* generatorPanel() const { return outputs().generatorPanel(); }
    wxStaticText* errorLabel() const { return label(DisplayTarget::Label::errorText); }
    wxStaticText* label(DisplayTarget::Label which) const { return outputs().label(which); }
    // GetLabelText leaves out mnemonic markers, so tests compare the text as the user sees it.
    wxString labelText(DisplayTarget::Label which) const { return label(which)->GetLabelText(); }
    wxString statusBarText(int field) const { return frame.GetStatusBar()->GetStatusText(field); }
    bool running() const { return run().active(); }

    MyFrame& frame;
};
