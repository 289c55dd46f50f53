#include "run/WindowTarget.h"

#include <wx/event.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "run/FaultReport.h"
#include "editor/ProgramEditor.h"

namespace {

// Engine texts are UTF-8, but a value cut to its column may end inside a character.
wxString fromEngine(const std::string& text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    if (converted.empty() && !text.empty()) converted = wxString::From8BitData(text.data());
    return converted;
}

}  // namespace

// The window's side: lives on the window's thread, applies batches to the controls.
struct WindowTarget::Window {
    Window(const Controls& controls, PendingDisplay& pending)
        : controls(controls), pending(pending) {}

    // Applied at once, so that processing the queued events settles the display (the window
    // relies on that before a new run takes the editor). The toolkit draws changed controls at
    // the pace of the screen, however often they change in between.
    void flush() {
        const PendingDisplay::Batch batch = pending.take();
        for (std::size_t i = 0; i < batch.labels.size(); ++i)
            if (batch.labels[i]) applyLabel(i, *batch.labels[i]);
        for (const PendingDisplay::Step& step : batch.steps) apply(step);
    }

    void applyLabel(std::size_t index, const std::string& text) {
        const bool noError = index == static_cast<std::size_t>(Label::errorText) &&
                             text.find_first_not_of(' ') == std::string::npos;
        // SetLabelText: an ampersand in a program line is text, not a mnemonic.
        controls.labels[index]->SetLabelText(noError ? wxString(noErrorsText) : fromEngine(text));
    }

    // A fault of the program on its 1-based line, or none (0).
    void markFault(unsigned programLine, const std::string& fault) {
        if (programLine == 0) {
            controls.editor->clearFault();
            return;
        }
        const long offset = static_cast<long>(engineLineOffset(program, programLine));
        const int line = controls.editor->LineFromPosition(static_cast<int>(offset));
        controls.editor->markFault(line, wxString::FromUTF8(fault));
        controls.editor->showLine(line);
    }

    void apply(const PendingDisplay::Step& step) {
        ProgramEditor& editor = *controls.editor;
        switch (step.kind) {
            case PendingDisplay::Step::Kind::page:
                controls.notebook->SetSelection(static_cast<std::size_t>(step.first));
                break;
            case PendingDisplay::Step::Kind::selection:
                // The engine counts bytes of the UTF-8 text, and so does the control. The played
                // line is marked, not selected: the cursor and the selection stay the user's.
                editor.markPlayedLine(step.first != step.second ? step.first : -1);
                break;
            case PendingDisplay::Step::Kind::fault:
                markFault(static_cast<unsigned>(step.first), step.text);
                break;
            case PendingDisplay::Step::Kind::editable:
                editor.SetEditable(step.first != 0);
                if (step.first != 0) {
                    // The run is over: the user goes on where a fault was found, or where
                    // the cursor was left.
                    if (editor.faultLine() >= 0)
                        editor.showLine(editor.faultLine());
                    else
                        editor.EnsureCaretVisible();
                    if (!controls.keyboardStays || !controls.keyboardStays()) editor.SetFocus();
                }
                break;
        }
    }

    Controls controls;
    PendingDisplay& pending;
    std::string program;
};

WindowTarget::WindowTarget(wxEvtHandler* inWindow, const Controls& controls)
    : handler(inWindow), window(std::make_shared<Window>(controls, pending)) {}

WindowTarget::~WindowTarget() {
    detach();
}

void WindowTarget::setProgramText(const std::string& utf8) {
    std::lock_guard<std::mutex> guard(lock);
    if (window) window->program = utf8;
}

void WindowTarget::detach() {
    std::lock_guard<std::mutex> guard(lock);
    handler = nullptr;
    window.reset();
}

void WindowTarget::postFlush() {
    std::lock_guard<std::mutex> guard(lock);
    if (handler == nullptr) return;
    std::weak_ptr<Window> weak = window;
    handler->CallAfter([weak]() {
        if (std::shared_ptr<Window> alive = weak.lock()) alive->flush();
    });
}

// The run's faults of the program mark their line; each cleared display clears the mark, as
// a blank error page shows no fault.
class WindowTarget::FaultMarks : public RunEvents {
  public:
    explicit FaultMarks(WindowTarget& target) : target(target) {}
    void displayCleared() override { target.addStep({PendingDisplay::Step::Kind::fault}); }
    void fault(const RunFault& fault) override {
        // A generator's fault names no line of the program.
        if (fault.generator) return;
        target.addStep(
            {PendingDisplay::Step::Kind::fault, static_cast<long>(fault.line), 0, fault.text});
    }

  private:
    WindowTarget& target;
};

std::unique_ptr<RunEvents> WindowTarget::faultMarks() {
    return std::make_unique<FaultMarks>(*this);
}

void WindowTarget::addStep(const PendingDisplay::Step& step) {
    if (pending.addStep(step)) postFlush();
}

void WindowTarget::setLabel(Label which, const std::string& text) {
    if (pending.setLabel(static_cast<std::size_t>(which), text)) postFlush();
}

void WindowTarget::selectPage(int page) {
    if (pending.addStep({PendingDisplay::Step::Kind::page, page})) postFlush();
}

void WindowTarget::setSelection(long from, long to) {
    if (pending.addStep({PendingDisplay::Step::Kind::selection, from, to})) postFlush();
}

void WindowTarget::setEditable(bool editable) {
    if (pending.addStep({PendingDisplay::Step::Kind::editable, editable ? 1 : 0})) postFlush();
}
