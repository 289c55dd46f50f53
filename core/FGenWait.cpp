#include <algorithm>
#include <climits>
#include <cstdio>

#include "FGen.h"

namespace {

// Longest sleep between two looks at the window's flags. The run controls wake the wait when
// they change a flag, so this only bounds how late a flag written without a wake-up is seen.
constexpr std::int64_t kSliceUs = 100000;
// A wait that starts this soon after the previous one's nominal end counts from that end,
// so the time spent between waits does not pile up over a program.
constexpr std::int64_t kMaxCatchUpUs = 50000;
constexpr int kDisplayPeriodMs = 5000;

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Seconds left of the estimate, rounded, never negative.
int remainingSeconds(int totalMs, std::int64_t doneMs) {
    const double seconds = (totalMs - doneMs) / 1000.0 + 0.5;
    return seconds < 0.0 ? 0 : clampToInt(static_cast<std::int64_t>(seconds));
}

// The wait's own stop watch: time since it started, without the time it was stopped.
class StopWatch {
  public:
    StopWatch(Clock& clock, std::int64_t startUs) : clock(clock), startUs(startUs) {}
    std::int64_t elapsedUs() const {
        return (stoppedAtUs >= 0 ? stoppedAtUs : clock.nowUs()) - startUs;
    }
    bool isStopped() const { return stoppedAtUs >= 0; }
    void stop() { stoppedAtUs = clock.nowUs(); }
    void resume() {
        startUs += clock.nowUs() - stoppedAtUs;
        stoppedAtUs = -1;
    }
    std::int64_t nominalEndUs(int millis) const { return startUs + std::int64_t{millis} * 1000; }

  private:
    Clock& clock;
    std::int64_t startUs;
    std::int64_t stoppedAtUs = -1;
};

}  // namespace

void FGen::showTimeDisplay(std::int64_t programTimeMs) {
    millis2HourStr(totalTime / 1000, msg);
    millis2HourStr(remainingSeconds(totalTime, programTimeMs), msg + 40);
    gdi->showTime(msg, msg + 40);
}

void FGen::msleep(int millis) {
    skip = false;
    const std::int64_t nowUs = clock->nowUs();
    const bool keepsProgramClock =
        waitAnchorValid && nowUs >= waitAnchorUs && nowUs - waitAnchorUs < kMaxCatchUpUs;
    StopWatch watch(*clock, keepsProgramClock ? waitAnchorUs : nowUs);
    bool onTime = true;
    // A clock that passes at once has no flags to watch meanwhile: one slice is the whole wait.
    const std::int64_t sliceUs = clock->passesInstantly() ? INT64_MAX : kSliceUs;

    while (!done && !skip) {
        const std::int64_t tUs = watch.elapsedUs();
        const std::int64_t tStamp = elapsedTime + tUs / 1000;
        if (tStamp >= nextTime && estimateTime && !hold) {
            nextTime = clampToInt(tStamp + kDisplayPeriodMs);
            showTimeDisplay(tStamp);
        }
        std::int64_t sleepUs = sliceUs;
        if (pause) {
            // The wait's clock stands still for every pause, also one that began before it.
            onTime = false;
            if (!watch.isStopped()) watch.stop();
            if (!paused) {
                paused = true;
                chanLow(1);
                gdi->showStatus("Paused");
            }
        } else {
            if (watch.isStopped()) watch.resume();
            if (paused) {
                // Channel B comes back before the time test, so a wait never ends silenced.
                paused = false;
                constFreq(1, bFreq, bDuty);
                gdi->showStatus("Running");
            }
            const std::int64_t leftUs = std::int64_t{millis} * 1000 - watch.elapsedUs();
            if (leftUs <= 0) break;
            sleepUs = std::min(leftUs, sliceUs);
        }
        // Wake in time for a due display, so that displays stay on their 5-second grid.
        const std::int64_t displayDueUs = (std::int64_t{nextTime} - elapsedTime) * 1000 - tUs;
        if (estimateTime && !hold && displayDueUs > 0) sleepUs = std::min(sleepUs, displayDueUs);
        clock->waitUs(sleepUs, wakeup);
        if (!sio->lineAlive()) generatorLost();
    }
    if (done || skip) onTime = false;

    while (hold && !done && !skip) {
        onTime = false;
        clock->waitUs(kSliceUs, wakeup);
        if (!sio->lineAlive()) generatorLost();
    }
    skip = false;

    waitAnchorValid = onTime;
    if (onTime) waitAnchorUs = watch.nominalEndUs(millis);

    elapsedTime = clampToInt(std::int64_t{elapsedTime} + millis);
    if (elapsedTime >= nextTime && estimateTime) {
        showTimeDisplay(elapsedTime);
        nextTime = clampToInt(std::int64_t{elapsedTime} + kDisplayPeriodMs);
    }
}

void FGen::millis2HourStr(int millis, char* str) {
    const int seconds = millis;  // callers pass seconds
    std::snprintf(str, 40, "%dh%dm%ds", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

void FGen::justSleep(unsigned long) {}
