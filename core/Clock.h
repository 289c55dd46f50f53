#pragma once
#include <cstdint>

// Time as the engine's waits see it. The system clock in a run; tests drive their own.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds from an arbitrary origin.
    virtual std::int64_t nowUs() = 0;
    // Block the calling thread for about us microseconds.
    virtual void sleepUs(std::int64_t us) = 0;
};

// steady_clock and a thread sleep.
class SystemClock : public Clock {
public:
    std::int64_t nowUs() override;
    void sleepUs(std::int64_t us) override;
    static SystemClock& instance();
};
