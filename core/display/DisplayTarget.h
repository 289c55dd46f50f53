#pragma once
#include <string>

// Where the display adapter's finished texts go: the window (queued to its thread),
// the terminal runner (printed) or a test (recorded). Calls arrive in call order,
// under the adapter's lock; an implementation must never wait on the window's thread.
class DisplayTarget {
public:
    enum class Label { chAFreq, chADuty, chAWave, chBFreq, chBDuty, status, errorText, timeDisplay, offset };
    enum Page { generatorPage = 0, errorPage = 1 };

    virtual ~DisplayTarget() = default;
    virtual void setLabel(Label which, const std::string& text) = 0;
    virtual void selectPage(int page) = 0;
    // Editor selection in the editor's own character positions.
    virtual void setSelection(long from, long to) = 0;
    virtual void setEditable(bool editable) = 0;
};
