#pragma once
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

#include "editor/ProgramCheck.h"

class ProgramEditor;
class wxStyledTextEvent;

// Checks the program as the user types: a short pause after the last change runs the engine's
// check pass on the editor's text and marks the first fault in the editor, or clears the mark.
// The check runs on the window's thread: it takes about 2 ms for 10,000 lines, less than a
// keystroke's redraw, and so needs no worker and no hand-over of the result. Nothing is checked
// while a run is active; the run's own check reports then.
class TypingCheck : public wxEvtHandler {
  public:
    using Listener = std::function<void(const ProgramCheckResult&)>;
    static constexpr int defaultPauseMs = 400;

    TypingCheck(ProgramEditor& editor, std::function<bool()> runActive,
                int pauseMs = defaultPauseMs);
    ~TypingCheck() override;
    TypingCheck(const TypingCheck&) = delete;
    TypingCheck& operator=(const TypingCheck&) = delete;

    // Called after every check with its result, e.g. by a page that shows the checked program.
    void onChecked(Listener listener);
    // A change waits for the pause to end.
    bool pending() const { return pause.IsRunning(); }

  private:
    void OnModified(wxStyledTextEvent& event);
    void OnPauseEnded(wxTimerEvent& event);

    ProgramEditor& editor;
    std::function<bool()> runActive;
    int pauseMs;
    wxTimer pause;
    std::vector<Listener> listeners;
};
