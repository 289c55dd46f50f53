#include "TimeLabelTicker.h"

#include <chrono>

TimeLabelTicker::TimeLabelTicker(TimeLabel& label) : label(label) {
    thread = std::thread(&TimeLabelTicker::loop, this);
}

TimeLabelTicker::~TimeLabelTicker() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void TimeLabelTicker::loop() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        guard.unlock();
        const std::int64_t nextMs = label.refresh();
        guard.lock();
        wake.wait_for(guard, std::chrono::milliseconds(nextMs), [this] { return stopping; });
    }
}
