#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "OutputPump.h"
#include "engine/RunEvents.h"

// zelt-run --events: the run's events as JSON Lines, one object a line, each with "event" and
// "wall_ms" (milliseconds since the run began, monotonic):
//   start    port, model, total_ms (the exact time; null when endless or cut)
//   step     line, channel ("A" or "B"), hz, dwell_ms, program_ms, line_ms
//   pause    line, length_ms, program_ms, line_ms
//   paused, resumed, held, released, skipped   program_ms
//   fault    line (null when the fault has none), text
//   end      reason ("finished", "stopped", "signal", "generator lost", "fault"), program_ms,
//            line_ms
// program_ms is program time (the dwells asked for); line_ms the same moment on the line's
// schedule, where the commands take their time (the exact time counts so).
// Lines go out through a pump, so the engine never waits on the reader. Frequencies beyond a
// channel's limit, which the engine passes over, are no steps.
class EventsFile : public RunEvents {
  public:
    EventsFile(OutputPump& out, std::optional<std::int64_t> totalMs);

    void runStarted(const RunStart& start) override;
    void passBegins(const Program&) override { inPass = true; }
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override;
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
    // `fields` without braces, e.g. "\"line\":3"; the event and the wall time come first.
    void write(const char* kind, const std::string& fields);

    OutputPump& out;
    std::optional<std::int64_t> total;
    std::chrono::steady_clock::time_point began;
    bool inPass = false;
};
