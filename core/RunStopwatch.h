#pragma once
#include <cstdint>
#include <string>

// Program time of the run pass as a display sees it, from the run's status texts: it starts
// when the status first reads "running", stands still while it reads "Paused" or "Hold", goes
// on at "Running", and stops for good at "stopped". Times are the caller's milliseconds, so
// that the stopwatch itself never reads a clock.
class RunStopwatch {
  public:
    void reset();
    // The status value (without its caption) shown at `nowMs`.
    void statusShown(const std::string& value, std::int64_t nowMs);
    bool started() const { return hasStarted; }
    bool ticking() const { return isTicking; }
    std::int64_t elapsedMs(std::int64_t nowMs) const;

  private:
    bool hasStarted = false;
    bool isTicking = false;
    bool finished = false;
    std::int64_t banked = 0;  // time counted before the last start or resume
    std::int64_t tickingSince = 0;
};
