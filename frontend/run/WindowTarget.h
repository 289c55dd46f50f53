#pragma once
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "run/PendingDisplay.h"
#include "display/DisplayTarget.h"
#include "engine/RunEvents.h"

// What the error page shows while the run reports no error (the report's label is blank then).
inline constexpr const char* noErrorsText = "No errors";

class ProgramEditor;
class wxEvtHandler;
class wxNotebook;
class wxStaticText;

// The display adapter's way into the window. Calls are merged (PendingDisplay) and reach the
// controls on the window's thread through at most one queued flush at a time, so that fast
// stepping cannot flood the window's event queue: the last text of each label and the order of
// page switches and editor changes stay exact. Nothing on the calling thread touches a control
// or waits for the window. Work that arrives after detach() (the window is closing) is dropped.
class WindowTarget : public DisplayTarget {
  public:
    static constexpr std::size_t labelCount = PendingDisplay::labelCount;

    struct Controls {
        std::array<wxStaticText*, labelCount> labels;  // in the order of DisplayTarget::Label
        wxNotebook* notebook;
        ProgramEditor* editor;
        // At a run's end the editor takes the keyboard back, unless this says another part of
        // the window keeps it (the Timeline picture the user works in). None: the editor always.
        std::function<bool()> keyboardStays;
    };

    WindowTarget(wxEvtHandler* window, const Controls& controls);
    ~WindowTarget() override;
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    // Window's thread, before a run starts: the program the engine's line numbers refer to.
    void setProgramText(const std::string& utf8);
    // Window's thread: from now on nothing reaches the controls.
    void detach();
    // A subscriber of the run's events that marks a faulty line in the editor (and clears the
    // mark whenever the display is cleared). Lives no longer than this target.
    std::unique_ptr<RunEvents> faultMarks();

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int page) override;
    void setSelection(long from, long to) override;
    void setEditable(bool editable) override;

  private:
    struct Window;
    class FaultMarks;
    void postFlush();
    void addStep(const PendingDisplay::Step& step);

    std::mutex lock;
    wxEvtHandler* handler;
    PendingDisplay pending;
    std::shared_ptr<Window> window;  // queued flushes hold it weakly
};
