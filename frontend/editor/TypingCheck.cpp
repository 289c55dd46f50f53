/*
 * Turns bursts of text changes into single checks: each change restarts a one-shot timer, and its
 * end runs the check, updates the editor's fault mark and then tells the listeners.
 */
#include "editor/TypingCheck.h"

#include "run/FaultReport.h"
#include "editor/ProgramEditor.h"

TypingCheck::TypingCheck(ProgramEditor& editor, std::function<bool()> runActive, int pauseMs)
    : editor(editor), runActive(std::move(runActive)), pauseMs(pauseMs), pause(this) {
    editor.Bind(wxEVT_STC_MODIFIED, &TypingCheck::OnModified, this);
    Bind(wxEVT_TIMER, &TypingCheck::OnPauseEnded, this);
}

// The editor must outlive this object, since its event binding is undone here.
TypingCheck::~TypingCheck() {
    pause.Stop();
    editor.Unbind(wxEVT_STC_MODIFIED, &TypingCheck::OnModified, this);
}

void TypingCheck::onChecked(Listener listener) {
    listeners.push_back(std::move(listener));
}

void TypingCheck::OnModified(wxStyledTextEvent& event) {
    event.Skip();
    // The control also reports changes that leave the text alone, such as styling; those must not
    // start a check.
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) == 0) return;
    // Every change starts the pause again, so typing is never interrupted by a check.
    pause.StartOnce(pauseMs);
}

void TypingCheck::OnPauseEnded(wxTimerEvent&) {
    if (runActive()) return;
    const std::string text(editor.GetValue().utf8_str());
    const ProgramCheckResult result = checkProgramText(text);
    if (!result.ok) {
        // The offset counts bytes of the UTF-8 text, which is how the editor counts positions.
        const long offset = static_cast<long>(engineLineOffset(text, result.fault.line));
        editor.markFault(editor.LineFromPosition(static_cast<int>(offset)),
                         wxString::FromUTF8(result.fault.text));
    } else {
        editor.clearFault();
    }
    for (const Listener& listener : listeners) listener(result);
}
