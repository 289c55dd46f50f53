#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "display/DisplayTarget.h"

// A display target that records every call in order. Safe to call from the engine's thread
// while a test reads it.
class RecordingTarget : public DisplayTarget {
  public:
    struct Call {
        enum class Kind { label, page, selection, editable };
        Kind kind = Kind::label;
        Label label = Label::status;  // kind label
        std::string text;             // kind label: the whole label text, caption included
        int page = 0;                 // kind page
        long from = 0;                // kind selection
        long to = 0;
        bool editable = false;  // kind editable
    };

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int page) override;
    void setSelection(long from, long to) override;
    void setEditable(bool editable) override;

    std::vector<Call> calls() const;
    void clear();

    // Texts the label was given, in order; the last one, or "" when it was never set.
    std::vector<std::string> allLabels(Label which) const;
    std::string lastLabel(Label which) const;
    // The same without the 18-character caption.
    std::vector<std::string> allValues(Label which) const;
    std::string lastValue(Label which) const;
    static std::string valueOf(const std::string& labelText);

    std::vector<int> pages() const;
    std::vector<std::pair<long, long>> selections() const;
    // The last setEditable, or -1 when it was never called.
    int lastEditable() const;

  private:
    void record(const Call& call);

    mutable std::mutex lock;
    std::vector<Call> log;
};
