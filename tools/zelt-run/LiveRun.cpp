#include "LiveRun.h"

#include <cstdio>

#include "OffsetText.h"

void LiveRun::stepBegan(const StepBegan& step) {
    set([&](Seen& s) { s.stepEndMs = step.programMs + step.dwellMs; });
}

void LiveRun::pauseBegan(const PauseBegan& pause) {
    set([&](Seen& s) { s.stepEndMs = pause.programMs + pause.lengthMs; });
}

void LiveRun::printed(const std::string& text, std::uint32_t) {
    set([&](Seen& s) { s.printed = text; });
}

void LiveRun::fault(const RunFault& fault) {
    set([&](Seen& s) { s.fault = fault; });
}

void LiveRun::ended(const RunEnd& end) {
    set([&](Seen& s) {
        s.phase = Phase::ended;
        s.endReason = end.reason;
        s.stepEndMs.reset();
    });
}

LiveRun::Seen LiveRun::seen() const {
    std::lock_guard<std::mutex> guard(lock);
    return now;
}

void LiveRun::offsetSent(std::uint8_t byte, std::optional<double> percent) {
    const std::string text = offsetValueText(byte, percent);
    set([&](Seen& s) { s.offset = text; });
}
