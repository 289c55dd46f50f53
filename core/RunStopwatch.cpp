#include "RunStopwatch.h"

void RunStopwatch::reset() {
    *this = RunStopwatch();
}

void RunStopwatch::statusShown(const std::string& value, std::int64_t nowMs) {
    if (finished) return;
    const bool goes = value == "running" || value == "Running";
    const bool halts = value == "Paused" || value == "Hold" || value == "stopped";
    // Before the run pass the status still shows the last run's end: nothing to count yet.
    if (!hasStarted && value != "running") return;
    if (goes && !isTicking) {
        hasStarted = true;
        isTicking = true;
        tickingSince = nowMs;
    } else if (halts && isTicking) {
        banked += nowMs - tickingSince;
        isTicking = false;
    }
    if (value == "stopped") finished = true;
}

std::int64_t RunStopwatch::elapsedMs(std::int64_t nowMs) const {
    return isTicking ? banked + (nowMs - tickingSince) : banked;
}
