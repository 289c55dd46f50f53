#include <algorithm>
#include <cstdint>

#include "engine/Player.h"

namespace {

// Longest sleep between two looks at the run controls. The controls wake the wait when they
// change, so this only bounds how late a change without a wake-up is seen.
constexpr std::int64_t kSliceUs = 100000;
// A clock this far behind the schedule takes it up again from where it is rather than hurry.
constexpr std::int64_t kMaxCatchUpUs = 50000;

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

  private:
    Clock& clock;
    std::int64_t startUs;
    std::int64_t stoppedAtUs = -1;
};

}  // namespace

// Where the schedule's zero lies on the clock. A port that holds the sender releases it as a
// command begins to go out; on one that queues, the line is where the schedule is only when it
// has carried what it holds, and a step's dwell counts from there, not from the hand-over.
std::int64_t Player::scheduleOrigin(std::int64_t nowUs) const {
    const std::optional<std::int64_t> busyNs = port.lineBusyForNs();
    if (!busyNs) return nowUs - line.now() / 1000;
    return nowUs + (*busyNs - line.nextFreeNs()) / 1000;
}

// A dwell that ends while the line is still busy with its commands: on a port that queues, the
// next command may be handed over before the line is free, and still reaches the generator only
// then. So a late wake-up of this thread no longer leaves the line idle and the run late.
std::int64_t Player::handOverUs(int millis, bool countsProgram, std::int64_t fromNs) const {
    const std::int64_t dwellUs = std::int64_t{millis} * 1000;
    const std::int64_t aheadNs = port.queuesAheadNs();
    const std::int64_t busyUntilNs = line.nextFreeNs();
    if (!countsProgram || aheadNs <= 0 || busyUntilNs <= fromNs + dwellUs * 1000) return dwellUs;
    // Before the step's own start, too, when the line holds more than it.
    return std::min<std::int64_t>((busyUntilNs - aheadNs - fromNs) / 1000, dwellUs);
}

std::int64_t Player::wait(int millis, bool countsProgram, std::int64_t fromNs) {
    controls.clearSkip();
    // The clock keeps to the line's schedule: the wait ends where the schedule says, so the time
    // its commands took is part of it. A clock that fell behind (the line was slower than the
    // schedule, or the run was held up) takes up the schedule again from where it is.
    const std::int64_t nowUs = clock.nowUs();
    const std::int64_t scheduleNowUs = line.now() / 1000;
    if (!originValid || nowUs - (originUs + scheduleNowUs) > kMaxCatchUpUs)
        originUs = scheduleOrigin(nowUs);
    StopWatch watch(clock, originUs + fromNs / 1000);
    const std::int64_t waitUs = handOverUs(millis, countsProgram, fromNs);
    bool onTime = true;
    // A clock that passes at once has no controls to watch meanwhile: one slice is the whole wait.
    const std::int64_t sliceUs = clock.passesInstantly() ? INT64_MAX : kSliceUs;
    // Program time now: the step's start and what of its dwell has passed.
    const auto position = [&] {
        if (!countsProgram) return st.programMs;
        return st.programMs + std::clamp<std::int64_t>(watch.elapsedUs() / 1000, 0, millis);
    };
    const auto noticeHold = [&] {
        const bool holding = controls.holding();
        if (holding == holdNoticed) return;
        holdNoticed = holding;
        // Skip ends a hold without a word of its own.
        if (holding)
            events.held(position());
        else if (!controls.skipping())
            events.released(position());
    };

    while (!controls.stopped() && !controls.skipping()) {
        noticeHold();
        std::int64_t sleepUs = sliceUs;
        if (controls.pausing()) {
            // The wait's clock stands still for every pause, also one that began before it.
            onTime = false;
            if (!watch.isStopped()) watch.stop();
            if (!pausedNow) {
                pausedNow = true;
                chanLow();
                events.paused(position());
            }
        } else {
            if (watch.isStopped()) watch.resume();
            if (pausedNow) {
                // Channel B comes back before the time test, so a wait never ends silenced.
                pausedNow = false;
                constFreq(1, st.bFreq, st.bDuty);
                events.resumed(position());
            }
            const std::int64_t leftUs = waitUs - watch.elapsedUs();
            if (leftUs <= 0) break;
            sleepUs = std::min(leftUs, sliceUs);
        }
        controls.waitUs(clock, sleepUs);
        if (!port.lineAlive()) noteLost();
    }
    if (controls.stopped() || controls.skipping()) onTime = false;

    while (controls.holding() && !controls.stopped() && !controls.skipping()) {
        noticeHold();
        onTime = false;
        controls.waitUs(clock, kSliceUs);
        if (!port.lineAlive()) noteLost();
    }
    noticeHold();
    if (controls.skipping() && !controls.stopped()) events.skipped(position());
    controls.clearSkip();
    const std::int64_t covered = controls.stopped() ? position() - st.programMs : millis;

    originValid = onTime;
    if (countsProgram && inPass) {
        if (controls.stopped()) {
            st.lineUs = passUs(fromNs) + covered * 1000;
        } else {
            line.waitUntil(fromNs + std::int64_t{millis} * 1000000);
            st.lineUs = passUs(line.now());
        }
    } else if (countsProgram) {
        line.waitUntil(fromNs + std::int64_t{millis} * 1000000);
    }
    return covered;
}
