#include "BoundedWait.h"

#include <thread>

bool waitUntil(const std::function<bool()>& reached, std::chrono::milliseconds bound,
               const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= deadline) return reached();
        step();
    }
    return true;
}

bool waitUntil(const std::function<bool()>& reached, std::chrono::milliseconds bound) {
    return waitUntil(reached, bound, sleepStep(std::chrono::milliseconds(5)));
}

std::function<void()> sleepStep(std::chrono::milliseconds length) {
    return [length] { std::this_thread::sleep_for(length); };
}
