#include "clock/Clock.h"

#include <chrono>
#include <thread>

void Wakeup::notify() {
    {
        std::lock_guard<std::mutex> guard(lock);
        pending = true;
    }
    notified.notify_all();
}

bool Wakeup::waitFor(std::int64_t us) {
    std::unique_lock<std::mutex> guard(lock);
    if (us > 0) notified.wait_for(guard, std::chrono::microseconds(us), [this] { return pending; });
    const bool wasNotified = pending;
    pending = false;
    return wasNotified;
}

std::int64_t SystemClock::nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepUs(std::int64_t us) {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void SystemClock::waitUs(std::int64_t us, Wakeup& wake) {
    wake.waitFor(us);
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}
