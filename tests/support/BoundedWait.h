#pragma once
// The one way tests wait for something another thread or process does: look, and until the
// look succeeds or the bound has passed, take a step (a poll that reads, a pump of the event
// loop, a short sleep) and look again. Never waits without a bound.
#include <chrono>
#include <functional>

// True as soon as `reached` is; false when it still is not after `bound` (it is looked at once
// more when the bound has passed). `step` runs between looks and should itself wait briefly.
bool waitUntil(const std::function<bool()>& reached, std::chrono::milliseconds bound,
               const std::function<void()>& step);
// The same with a 5 ms sleep as the step.
bool waitUntil(const std::function<bool()>& reached, std::chrono::milliseconds bound);

// A step that sleeps `length`.
std::function<void()> sleepStep(std::chrono::milliseconds length);
