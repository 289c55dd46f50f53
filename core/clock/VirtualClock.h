#pragma once
#include <cstdint>
#include <functional>

#include "clock/Clock.h"

// Time for a dry run: every wait passes at once and moves virtual time on by its length.
// The engine's short rests in a loop without waits are not program time: they leave the time
// where it is and are only counted. Single-threaded; time starts at 0.
class VirtualClock : public Clock {
  public:
    std::int64_t nowUs() override { return now; }
    // A rest of the engine's pacing; counted, time stays.
    void sleepUs(std::int64_t us) override;
    // A wait of the program: time moves on by us.
    void waitUs(std::int64_t us, Wakeup& wake) override;
    bool passesInstantly() const override { return true; }

    // Called just before time moves on, with the time it moves from.
    void onAdvance(std::function<void(std::int64_t fromUs)> callback) {
        advancing = std::move(callback);
    }
    // Called after each rest, with the count of rests since time last moved.
    void onRest(std::function<void(long restsWithoutTime)> callback) {
        resting = std::move(callback);
    }

  private:
    std::int64_t now = 0;
    long restsWithoutTime = 0;
    std::function<void(std::int64_t)> advancing;
    std::function<void(long)> resting;
};
