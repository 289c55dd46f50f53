#pragma once
#include <atomic>
#include <cstdint>

#include "clock/Clock.h"
#include "engine/PlayControls.h"

// Virtual time for a fuzzed run: every sleep passes at once. Once the run has read the clock
// too often or slept through too much virtual time, it is stopped through its run controls, so a
// program that would play for ever, or jump in circles, ends in a few milliseconds.
class FuzzClock : public Clock {
  public:
    static constexpr long maxReadings = 5000;
    static constexpr std::int64_t maxVirtualUs = std::int64_t{48} * 3600 * 1000000;

    std::int64_t nowUs() override {
        spend();
        return now;
    }
    void sleepUs(std::int64_t us) override {
        spend();
        if (us > 0) now += us;
    }
    void waitUs(std::int64_t us, Wakeup& wake) override {
        sleepUs(us);
        wake.waitFor(0);  // a notice given meanwhile is used up, as by a real wait
    }

    PlayControls* controls = nullptr;  // stopped once the budget is spent

  private:
    void spend() {
        if (++readings > maxReadings || now > maxVirtualUs) {
            if (controls != nullptr) controls->stop();
        }
    }

    long readings = 0;
    std::int64_t now = 0;
};
