#pragma once
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "DisplayTarget.h"
#include "EditorPositions.h"

class wxEvtHandler;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;

// The display adapter's way into the window. Every call is queued to the window's thread in
// call order and never waits for it; nothing on the calling thread touches a control. Work that
// arrives after detach() (the window is closing) is dropped.
class WindowTarget : public DisplayTarget {
  public:
    static constexpr std::size_t labelCount = 9;
    struct Controls {
        std::array<wxStaticText*, labelCount> labels;  // in the order of DisplayTarget::Label
        wxNotebook* notebook;
        wxTextCtrl* editor;
    };

    WindowTarget(wxEvtHandler* window, const Controls& controls);
    ~WindowTarget() override;
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    // Window's thread, before a run starts: the program the engine's positions refer to.
    void setProgramText(const std::string& utf8);
    // Window's thread: from now on nothing reaches the controls.
    void detach();

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int page) override;
    void setSelection(long from, long to) override;
    void setEditable(bool editable) override;

  private:
    struct Window {
        Controls controls;
        EditorPositions positions;
    };
    void post(std::function<void(Window&)> work);

    std::mutex lock;
    wxEvtHandler* handler;
    std::shared_ptr<Window> window;  // closures hold it weakly
};
