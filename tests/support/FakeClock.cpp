#include "FakeClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::int64_t FakeClock::nowUs() {
    std::lock_guard<std::mutex> guard(lock);
    return now;
}

void FakeClock::sleepUs(std::int64_t us) {
    {
        std::lock_guard<std::mutex> guard(lock);
        ++sleeps;
        if (us > 0) slept += us;
    }
    advanceUs(us);
}

void FakeClock::waitUs(std::int64_t us, Wakeup& wake) {
    std::int64_t target = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++sleeps;
        target = now + std::max<std::int64_t>(us, 0);
    }
    const std::int64_t before = nowUs();
    moveTo(target, true);
    {
        std::lock_guard<std::mutex> guard(lock);
        slept += now - before;
    }
    wake.waitFor(0);  // a notice given meanwhile is used up, as by a real wait
}

void FakeClock::advanceUs(std::int64_t us) {
    if (us <= 0) return;
    std::int64_t target = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        target = now + us;
    }
    moveTo(target);
}

void FakeClock::moveTo(std::int64_t targetUs, bool stopAfterAction) {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto due = actions.begin();
            if (due == actions.end() || due->first > targetUs) {
                now = targetUs;
                break;
            }
            if (due->first > now) now = due->first;
            action = std::move(due->second);
            actions.erase(due);
        }
        action();  // outside the lock: the action may read the clock or schedule more
        if (stopAfterAction) return;
    }
    if (targetUs > limitUs) {
        std::fprintf(stderr, "FakeClock: virtual time passed its limit; the engine hangs\n");
        std::abort();
    }
}

void FakeClock::at(std::int64_t ms, std::function<void()> action) {
    atUs(ms * 1000, std::move(action));
}

void FakeClock::atUs(std::int64_t us, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(lock);
    actions.emplace(us, std::move(action));
}

std::int64_t FakeClock::sleptUs() const {
    std::lock_guard<std::mutex> guard(lock);
    return slept;
}

long FakeClock::sleepCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return sleeps;
}

void FakeClock::setLimitUs(std::int64_t us) {
    std::lock_guard<std::mutex> guard(lock);
    limitUs = us;
}
