#pragma once
#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The display work waiting for the window, merged: the latest text of each label, and the page
// switches and editor changes in the order they were asked for. However fast the engine calls,
// the window then has at most one batch to apply, and memory stays bounded. Callable from any
// thread; knows no window.
class PendingDisplay {
  public:
    static constexpr std::size_t labelCount = 9;

    struct Step {
        enum class Kind { page, selection, editable, fault };
        Step(Kind kind, long first = 0, long second = 0, std::string text = {})
            : kind(kind), first(first), second(second), text(std::move(text)) {}
        Kind kind;
        long first = 0;    // page, selection start, editable (0 or 1), or the faulty line (0: none)
        long second = 0;   // selection end
        std::string text;  // the fault
    };

    struct Batch {
        std::array<std::optional<std::string>, labelCount> labels;
        std::vector<Step> steps;  // in call order
        bool empty() const;
    };

    // Each returns true when the caller has to ask the window for a flush: no flush has been
    // asked for since the last take().
    bool setLabel(std::size_t index, std::string text);
    bool addStep(const Step& step);

    // Everything pending, and a flush may be asked for again.
    Batch take();

  private:
    bool askForFlush();

    std::mutex lock;
    Batch pending;
    bool flushAsked = false;
};
