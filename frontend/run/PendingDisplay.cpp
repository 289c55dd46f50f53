/*
 * Merges display changes under one lock until take() hands them over as a batch and allows the
 * next flush request.
 */
#include "run/PendingDisplay.h"

#include <algorithm>
#include <utility>

bool PendingDisplay::Batch::empty() const {
    return steps.empty() && std::none_of(labels.begin(), labels.end(),
                                         [](const auto& text) { return text.has_value(); });
}

bool PendingDisplay::setLabel(std::size_t index, std::string text) {
    std::lock_guard<std::mutex> guard(lock);
    // A bad index changes nothing and asks for no flush.
    if (index >= labelCount) return false;
    pending.labels[index] = std::move(text);
    return askForFlush();
}

bool PendingDisplay::addStep(const Step& step) {
    std::lock_guard<std::mutex> guard(lock);
    // A page switch or a selection right after one of its kind leaves only itself visible.
    const bool replacesLast = !pending.steps.empty() && pending.steps.back().kind == step.kind &&
                              step.kind != Step::Kind::editable && step.kind != Step::Kind::fault;
    // Selections 3-5 and 8-9 in a row leave 8-9; with a page switch between them all three steps
    // stay.
    if (replacesLast)
        pending.steps.back() = step;
    else
        pending.steps.push_back(step);
    return askForFlush();
}

PendingDisplay::Batch PendingDisplay::take() {
    std::lock_guard<std::mutex> guard(lock);
    Batch batch = std::move(pending);
    // Moved-from optionals still count as set, so the labels must be reset explicitly.
    pending = Batch{};
    flushAsked = false;
    return batch;
}

// Call with `lock` held; it does not lock again itself.
bool PendingDisplay::askForFlush() {
    if (flushAsked) return false;
    flushAsked = true;
    return true;
}
