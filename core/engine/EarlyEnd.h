#pragma once
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/RunEvents.h"

// Watches a run for an end before the program's own: Stop, a signal or a lost generator, once
// the run had got past the program's first step (a resumed run starts a step from its
// beginning, so going on from inside that one would only run the program again). A fault is no
// such end: the same program would meet it again.
// The events arrive on the engine's thread; the owner asks on its own.
class EarlyEnd : public RunEvents {
  public:
    void passBegins(const Program&) override;
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void ended(const RunEnd& end) override;

    // The program time to start again at, when the last run ended early.
    std::optional<std::int64_t> resumeAtMs() const;
    // Forgets the last run, before the next begins.
    void reset();

  private:
    void reached(std::int64_t programMs);

    mutable std::mutex lock;
    bool began = false;
    bool pastFirstStep = false;
    std::optional<RunEnd> last;
};
