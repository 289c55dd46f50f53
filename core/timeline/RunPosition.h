#pragma once
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/RunEvents.h"

// Where a run stands on the line's schedule (the time the exact time counts), from its events:
// where the current step (or pause statement) began, plus the time spent in it, never more than
// its length. Pause
// stops it; a step held past its dwell stays at the step's end; Skip moves it to the step's end,
// where the next step begins. Wall times are the caller's milliseconds, so that a test needs no
// real clock. The events arrive on the player's thread, the readers ask on theirs.
class RunPosition : public RunEvents {
  public:
    // A monotonic clock in milliseconds.
    using WallClock = std::int64_t (*)();
    explicit RunPosition(WallClock clock = steadyMs) : wall(clock) {}

    void passBegins(const Program&) override;
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void paused(std::int64_t programMs) override;
    void resumed(std::int64_t programMs) override;
    void skipped(std::int64_t programMs) override;
    void ended(const RunEnd& end) override;

    // The position now, in milliseconds of the schedule; none before the run pass has played its
    // first step (or pause): a run from a start point begins far from 0.
    std::optional<std::int64_t> positionMs() const;
    // Where the current step (or pause) ends on the schedule; none outside one.
    std::optional<std::int64_t> stepEndMs() const;
    // The line being played and where the run stands, read at one moment for a reader on
    // another thread; the times are none before the first step (or pause).
    struct Snapshot {
        std::uint32_t line = 0;
        std::optional<std::int64_t> lineMs;     // on the schedule, as positionMs
        std::optional<std::int64_t> programMs;  // the program's own time
    };
    Snapshot snapshot() const;
    bool running() const;  // the run pass has begun and not ended
    // Program time goes on now: running, not paused, not at the end of a skipped step.
    bool moving() const;
    std::optional<EndReason> endReason() const;
    void reset();

    static std::int64_t steadyMs();
    // A moment of the events' line time (microseconds) on the schedule, in milliseconds.
    static std::int64_t scheduleMs(std::int64_t lineUs) { return (lineUs + 500) / 1000; }

  private:
    void enter(std::int64_t startMs, std::int64_t lengthMs, std::uint32_t line,
               std::int64_t programMs);
    std::optional<std::int64_t> positionLocked() const;

    WallClock wall;
    mutable std::mutex lock;
    bool started = false;
    bool finished = false;
    bool inStep = false;  // a step (or pause) of the run pass has begun
    std::optional<EndReason> reason;
    std::int64_t stepStartMs = 0;  // on the schedule
    std::int64_t stepLengthMs = 0;
    std::uint32_t stepLine = 0;
    std::int64_t stepProgramMs = 0;  // the program's time where the step began
    std::int64_t enteredWallMs = 0;  // wall time the step began, moved on by pauses
    std::optional<std::int64_t> pausedWallMs;
    std::optional<std::int64_t> frozenMs;  // a position that no longer moves
};
