#include "timeline/TimeLabel.h"

#include <algorithm>

#include "timeline/TimelineText.h"

namespace {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kShortestWaitMs = 20;

}  // namespace

void TimeLabel::setTotal(std::optional<std::int64_t> totalMs) {
    std::lock_guard<std::mutex> guard(lock);
    total = totalMs;
}

std::optional<std::int64_t> TimeLabel::totalMs() const {
    std::lock_guard<std::mutex> guard(lock);
    return total;
}

std::int64_t TimeLabel::refresh() {
    std::lock_guard<std::mutex> guard(lock);
    // Read under the lock, so that texts reach the label in the order of their moments.
    const std::optional<std::int64_t> at = position.positionMs();
    if (!at) return kSecondMs;
    const std::int64_t nextMs = showLocked(*at);
    // A position that stands still (paused, held at a step's end) changes nothing by itself.
    return position.moving() ? std::max(nextMs, kShortestWaitMs) : kSecondMs;
}

void TimeLabel::showAt(std::int64_t positionMs) {
    std::lock_guard<std::mutex> guard(lock);
    showLocked(positionMs);
}

std::int64_t TimeLabel::showLocked(std::int64_t positionMs) {
    if (!showing || !total) return kSecondMs;
    const std::int64_t left = timeLeftMs(*total, positionMs);
    const std::string totalText = programTimeText(*total);
    const std::string leftText = programTimeText(left);
    const std::string text = totalText + "|" + leftText;
    if (text != shown) {
        shown = text;
        ui.showTime(totalText.c_str(), leftText.c_str());
    }
    // The seconds shown are cut, so the text changes when the next whole second is gone.
    return left % kSecondMs + 1;
}

void TimeLabel::passBegins(const Program&) {
    std::lock_guard<std::mutex> guard(lock);
    showing = true;
    shown.clear();
}

void TimeLabel::stepBegan(const StepBegan& step) {
    showAt(RunPosition::scheduleMs(step.lineUs));
}

void TimeLabel::pauseBegan(const PauseBegan& pause) {
    showAt(RunPosition::scheduleMs(pause.lineUs));
}

void TimeLabel::stopShowing() {
    std::lock_guard<std::mutex> guard(lock);
    showing = false;
    shown.clear();
}
