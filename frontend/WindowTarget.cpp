#include "WindowTarget.h"

#include <wx/event.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Engine texts are UTF-8, but a value cut to its column may end inside a character.
wxString fromEngine(const std::string& text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    if (converted.empty() && !text.empty()) converted = wxString::From8BitData(text.data());
    return converted;
}

}  // namespace

WindowTarget::WindowTarget(wxEvtHandler* window, const Controls& controls)
    : handler(window), window(std::make_shared<Window>(Window{controls, {}})) {}

WindowTarget::~WindowTarget() {
    detach();
}

void WindowTarget::setProgramText(const std::string& utf8) {
    std::lock_guard<std::mutex> guard(lock);
    if (window) window->positions.setText(utf8);
}

void WindowTarget::detach() {
    std::lock_guard<std::mutex> guard(lock);
    handler = nullptr;
    window.reset();
}

void WindowTarget::post(std::function<void(Window&)> work) {
    std::lock_guard<std::mutex> guard(lock);
    if (handler == nullptr) return;
    std::weak_ptr<Window> weak = window;
    handler->CallAfter([weak, work]() {
        if (std::shared_ptr<Window> alive = weak.lock()) work(*alive);
    });
}

void WindowTarget::setLabel(Label which, const std::string& text) {
    auto index = static_cast<std::size_t>(which);
    if (index >= labelCount) return;
    wxString label = fromEngine(text);
    // SetLabelText: an ampersand in a program line is text, not a mnemonic.
    post([index, label](Window& w) { w.controls.labels[index]->SetLabelText(label); });
}

void WindowTarget::selectPage(int page) {
    post([page](Window& w) { w.controls.notebook->SetSelection(page); });
}

void WindowTarget::setSelection(long from, long to) {
    post([from, to](Window& w) {
        long start = w.positions.toEditor(from);
        long end = w.positions.toEditor(to);
        w.controls.editor->SetSelection(start, end);
        if (start != end) w.controls.editor->ShowPosition(start);
    });
}

void WindowTarget::setEditable(bool editable) {
    post([editable](Window& w) { w.controls.editor->SetEditable(editable); });
}
