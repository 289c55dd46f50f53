#include "EarlyEnd.h"

void EarlyEnd::passBegins(const Program&) {
    std::lock_guard<std::mutex> guard(lock);
    began = true;
}

void EarlyEnd::ended(const RunEnd& end) {
    std::lock_guard<std::mutex> guard(lock);
    last = end;
}

std::optional<std::int64_t> EarlyEnd::resumeAtMs() const {
    std::lock_guard<std::mutex> guard(lock);
    if (!began || !last) return std::nullopt;
    const EndReason why = last->reason;
    if (why != EndReason::stopped && why != EndReason::signal && why != EndReason::generatorLost)
        return std::nullopt;
    return last->programMs;
}

void EarlyEnd::reset() {
    std::lock_guard<std::mutex> guard(lock);
    began = false;
    last.reset();
}
