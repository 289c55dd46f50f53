#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "clock/Clock.h"

// A clock whose sleeps pass at once in virtual time. Actions scheduled at virtual times run
// on the sleeping thread when a sleep reaches them, e.g. to set an engine flag mid-wait.
// Time starts at 0.
class FakeClock : public Clock {
  public:
    std::int64_t nowUs() override;
    // Advances virtual time by us, running every action that falls due on the way.
    void sleepUs(std::int64_t us) override;
    // A sleep that ends right after the first scheduled action it reaches, as the run
    // controls' wake-up ends a real wait when they change a flag.
    void waitUs(std::int64_t us, Wakeup& wake) override;

    // Runs `action` once virtual time reaches ms (milliseconds from the origin).
    void at(std::int64_t ms, std::function<void()> action);
    void atUs(std::int64_t us, std::function<void()> action);
    // Moves time on like a sleep but without counting it as one: time spent between waits.
    void advanceUs(std::int64_t us);

    std::int64_t nowMs() { return nowUs() / 1000; }
    // Total virtual time slept and the number of sleeps.
    std::int64_t sleptUs() const;
    long sleepCount() const;
    // Virtual time after which a sleep aborts the test program instead of going on: a hang.
    void setLimitUs(std::int64_t us);

  private:
    // Runs due actions up to targetUs; with stopAfterAction, stops at the first one.
    void moveTo(std::int64_t targetUs, bool stopAfterAction = false);

    mutable std::mutex lock;
    std::int64_t now = 0;
    std::int64_t slept = 0;
    long sleeps = 0;
    std::int64_t limitUs = std::int64_t{30} * 24 * 3600 * 1000000;
    std::multimap<std::int64_t, std::function<void()>> actions;
};
