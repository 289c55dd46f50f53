/*
 * Turns run events into a position by noting the wall time at which a step began and adding the
 * time elapsed since, computed only when a reader asks. Event handlers and readers share the
 * fields under one mutex; positionLocked expects it to be held already. A frozen value overrides
 * the clock until another step begins. Since passBegins leaves the finished flag alone, a position
 * that has seen an end needs reset() before another run.
 */
#include "timeline/RunPosition.h"

#include <algorithm>
#include <chrono>

std::int64_t RunPosition::steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RunPosition::reset() {
    std::lock_guard<std::mutex> guard(lock);
    started = finished = inStep = false;
    reason.reset();
    stepStartMs = stepLengthMs = enteredWallMs = stepProgramMs = 0;
    stepLine = 0;
    pausedWallMs.reset();
    frozenMs.reset();
}

void RunPosition::passBegins(const Program&) {
    std::lock_guard<std::mutex> guard(lock);
    started = true;
    inStep = false;
    stepStartMs = stepLengthMs = 0;
    enteredWallMs = wall();
    frozenMs.reset();
}

void RunPosition::enter(std::int64_t startMs, std::int64_t lengthMs, std::uint32_t line,
                        std::int64_t programMs) {
    std::lock_guard<std::mutex> guard(lock);
    if (!started || finished) return;
    inStep = true;
    stepStartMs = startMs;
    stepLengthMs = lengthMs;
    stepLine = line;
    stepProgramMs = programMs;
    enteredWallMs = wall();
    frozenMs.reset();
    // A step entered during a pause has spent no time yet. Keeping an earlier pause moment would
    // make resumed() shift the start too far: paused at 1900, entered at 2000, resumed at 2500
    // would give 2600.
    if (pausedWallMs) pausedWallMs = enteredWallMs;
}

void RunPosition::stepBegan(const StepBegan& step) {
    // On the line a step lasts its dwell, or the time its commands take when that is longer.
    enter(scheduleMs(step.lineUs),
          std::max<std::int64_t>(step.dwellMs, scheduleMs(step.commandsUs)), step.line,
          step.programMs);
}

void RunPosition::pauseBegan(const PauseBegan& pause) {
    enter(scheduleMs(pause.lineUs), pause.lengthMs, pause.line, pause.programMs);
}

void RunPosition::paused(std::int64_t) {
    std::lock_guard<std::mutex> guard(lock);
    if (!pausedWallMs) pausedWallMs = wall();
}

void RunPosition::resumed(std::int64_t) {
    std::lock_guard<std::mutex> guard(lock);
    if (!pausedWallMs) return;
    // Moving the start by the pause's length leaves the time in the step unchanged: entered at
    // 1000, paused at 1300, resumed at 1800 gives 1500, still 300 ms in.
    enteredWallMs += wall() - *pausedWallMs;
    pausedWallMs.reset();
}

void RunPosition::skipped(std::int64_t) {
    std::lock_guard<std::mutex> guard(lock);
    if (started && !finished) frozenMs = stepStartMs + stepLengthMs;
}

void RunPosition::ended(const RunEnd& end) {
    std::lock_guard<std::mutex> guard(lock);
    // Stored even if no run pass began, so endReason() can answer while running() stays false.
    reason = end.reason;
    if (!started) return;
    finished = true;
    frozenMs = scheduleMs(end.lineUs);
}

std::optional<std::int64_t> RunPosition::positionMs() const {
    std::lock_guard<std::mutex> guard(lock);
    return positionLocked();
}

RunPosition::Snapshot RunPosition::snapshot() const {
    std::lock_guard<std::mutex> guard(lock);
    Snapshot now;
    now.lineMs = positionLocked();
    // A run that ended before its first step has a schedule position but no line or program time.
    if (!now.lineMs || !inStep) return now;
    now.line = stepLine;
    // The program's time moves with the schedule inside a step, up to the step's length.
    now.programMs =
        stepProgramMs + std::clamp<std::int64_t>(*now.lineMs - stepStartMs, 0, stepLengthMs);
    return now;
}

std::optional<std::int64_t> RunPosition::positionLocked() const {
    if (!started) return std::nullopt;
    // Tested before inStep, so an end without steps still yields a position.
    if (frozenMs) return *frozenMs;
    if (!inStep) return std::nullopt;
    const std::int64_t now = pausedWallMs ? *pausedWallMs : wall();
    return stepStartMs + std::clamp<std::int64_t>(now - enteredWallMs, 0, stepLengthMs);
}

std::optional<std::int64_t> RunPosition::stepEndMs() const {
    std::lock_guard<std::mutex> guard(lock);
    if (!started || finished || !inStep) return std::nullopt;
    return stepStartMs + stepLengthMs;
}

bool RunPosition::running() const {
    std::lock_guard<std::mutex> guard(lock);
    return started && !finished;
}

std::optional<EndReason> RunPosition::endReason() const {
    std::lock_guard<std::mutex> guard(lock);
    return reason;
}

bool RunPosition::moving() const {
    std::lock_guard<std::mutex> guard(lock);
    return started && !finished && inStep && !pausedWallMs && !frozenMs;
}
