#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "OutputPump.h"
#include "engine/EarlyEnd.h"
#include "engine/RunEvents.h"

// zelt-run --events: the run's events as JSON Lines, one object a line, each with "event",
// "time" (the wall clock in UTC, "2026-12-18T04:10:00.123Z") and "wall_ms" (milliseconds since
// the run began, monotonic):
//   start    version (of this format), port, model, total_ms (the exact time; null when endless
//            or cut)
//   step     line, channel ("A" or "B"), hz, dwell_ms, program_ms, line_ms
//   pause    line, length_ms, program_ms, line_ms
//   print    line, text
//   frequency  line, channel, hz, hz_set, follows_step    (besides the program channel's steps)
//   duty     line, channel, duty or raw, duty_set
//   wave     line, channel, wave ("sine" or "square")
//   offset   line, offset or raw, offset_set (the byte)
//   level    line, channel, level ("high" or "low"): held at a steady level, 0 Hz
//   paused, resumed, held, released, skipped   program_ms
//   fault    line (null when the fault has none), text
//   end      reason ("finished", "stopped", "signal", "generator lost", "fault", "no
//            generator"), program_ms, line_ms; signal and signal_name after a signal; resume_at
//            (what --start-at takes) after an early end
// program_ms is program time (the dwells asked for); line_ms the same moment on the line's
// schedule, where the commands take their time (the exact time counts so).
// Lines go out through a pump, so the engine never waits on the reader. Frequencies beyond a
// channel's limit, which the engine passes over, are no steps. The start and resting sequences'
// settings are no events: the run pass begins from the start state and `end` leaves the generator
// at rest.
class EventsFile : public RunEvents {
  public:
    // Raised when fields are added or change, so that a script can tell the forms apart.
    static constexpr int formatVersion = 2;
    using WallClock = std::chrono::system_clock::time_point (*)();

    EventsFile(OutputPump& out, std::optional<std::int64_t> totalMs,
               WallClock wallClock = &std::chrono::system_clock::now);

    // The signal that is about to stop the run, from the thread that caught it.
    void stoppedBySignal(int signal) { stopSignal = signal; }
    // A run that ended before it began on the generator (no generator answered, a signal during
    // the identification, a start it never gets to): its start, a fault with `why` when there
    // is one, and its end with `reason` ("no generator", "signal", "fault").
    void endedBeforeRun(const std::string& port, const char* reason, const std::string& why);

    void runStarted(const RunStart& start) override;
    void passBegins(const Program& program) override;
    void passEnds(std::int64_t) override { inPass = false; }
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void printed(const std::string& text, std::uint32_t line) override;
    void frequencyTold(const FrequencyTold& told) override;
    void dutyTold(const DutyTold& told) override;
    void waveTold(const WaveTold& told) override;
    void offsetTold(const OffsetTold& told) override;
    void levelTold(const LevelTold& told) override;
    void paused(std::int64_t ms) override { moment("paused", ms); }
    void resumed(std::int64_t ms) override { moment("resumed", ms); }
    void held(std::int64_t ms) override { moment("held", ms); }
    void released(std::int64_t ms) override { moment("released", ms); }
    void skipped(std::int64_t ms) override { moment("skipped", ms); }
    void fault(const RunFault& fault) override;
    void ended(const RunEnd& end) override;

  private:
    static std::int64_t lineMs(std::int64_t lineUs);
    void moment(const char* kind, std::int64_t programMs);
    // `modelJson`: the model as JSON text, a string or null.
    void start(const std::string& port, const std::string& modelJson);
    // `fields` without braces, e.g. "\"line\":3"; the event and the times come first.
    void write(const char* kind, const std::string& fields);

    OutputPump& out;
    std::optional<std::int64_t> total;
    WallClock wallClock;
    std::chrono::steady_clock::time_point began;
    bool inPass = false;
    // Where the run can go on from, by the rule the resume hint follows.
    EarlyEnd earlyEnd;
    std::atomic<int> stopSignal{0};
};
