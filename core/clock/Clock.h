#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Lets another thread cut a wait short: the window's run controls wake the engine when they
// change one of its flags, so the engine need not poll them often.
class Wakeup {
  public:
    void notify();
    // Waits up to us microseconds; true when notified (the notice is used up).
    bool waitFor(std::int64_t us);

  private:
    std::mutex lock;
    std::condition_variable notified;
    bool pending = false;
};

// Time as the engine's waits see it. The system clock in a run; tests drive their own.
class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds from an arbitrary origin.
    virtual std::int64_t nowUs() = 0;
    // Block the calling thread for about us microseconds.
    virtual void sleepUs(std::int64_t us) = 0;
    // Like sleepUs, but returns early when `wake` is notified.
    virtual void waitUs(std::int64_t us, Wakeup& wake) {
        (void)wake;
        sleepUs(us);
    }
    // True when waits pass at once in virtual time and nobody changes the engine's flags
    // meanwhile, so a wait need not be cut into slices to watch them.
    virtual bool passesInstantly() const { return false; }
};

// steady_clock and a thread sleep.
class SystemClock : public Clock {
  public:
    std::int64_t nowUs() override;
    void sleepUs(std::int64_t us) override;
    void waitUs(std::int64_t us, Wakeup& wake) override;
    static SystemClock& instance();
};
