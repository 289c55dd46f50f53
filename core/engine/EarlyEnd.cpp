/*
 * Keeps, under one lock, how far the pass got and how the run ended, and turns the two into a time
 * to resume from. Step and pause events both feed reached(), ended() stores the end, and
 * resumeAtMs() combines them.
 */
#include "engine/EarlyEnd.h"

void EarlyEnd::passBegins(const Program&) {
    std::lock_guard<std::mutex> guard(lock);
    began = true;
    pastFirstStep = false;
}

void EarlyEnd::stepBegan(const StepBegan& step) {
    reached(step.programMs);
}

void EarlyEnd::pauseBegan(const PauseBegan& pause) {
    reached(pause.programMs);
}

void EarlyEnd::reached(std::int64_t programMs) {
    std::lock_guard<std::mutex> guard(lock);
    // Also a run from a later point: it is past the program's first step from the start.
    if (began && programMs > 0) pastFirstStep = true;
}

void EarlyEnd::ended(const RunEnd& end) {
    std::lock_guard<std::mutex> guard(lock);
    last = end;
}

std::optional<std::int64_t> EarlyEnd::resumeAtMs() const {
    std::lock_guard<std::mutex> guard(lock);
    // An end told at 4000 ms after a step that began at 3000 gives 4000; an end inside the step
    // that began at 0 gives nothing.
    if (!pastFirstStep || !last) return std::nullopt;
    const EndReason why = last->reason;
    if (why != EndReason::stopped && why != EndReason::signal && why != EndReason::generatorLost)
        return std::nullopt;
    return last->programMs;
}

void EarlyEnd::reset() {
    std::lock_guard<std::mutex> guard(lock);
    began = false;
    pastFirstStep = false;
    last.reset();
}
