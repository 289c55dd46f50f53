#include "LiveRun.h"

#include <cstdio>

#include "display/OffsetText.h"

namespace {

bool isChannel(int channel) {
    return channel == 0 || channel == 1;
}

}  // namespace

void LiveRun::playing(int channel) {
    if (!isChannel(channel)) return;
    set([&](Seen& s) { s.heldHigh[static_cast<std::size_t>(channel)] = false; });
}

void LiveRun::channelHeld(int channel) {
    if (!isChannel(channel)) return;
    set([&](Seen& s) { s.heldHigh[static_cast<std::size_t>(channel)] = true; });
}

void LiveRun::displayCleared() {
    set([](Seen& s) { s.heldHigh = {}; });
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
