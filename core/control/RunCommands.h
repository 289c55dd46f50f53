#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/RunControls.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"

// The control socket's commands on a run: pause, resume, hold, release, skip, stop and status,
// each answered with one line of JSON. The controls are RunControls' own, and their refusals
// are said with a reason; status reads the run's position and its exact length, the same as
// every other view of the run's time. Safe on any thread: the controls and both readings lock.
struct RunCommandTarget {
    RunControls& controls;
    const RunPosition& position;
    const TimeLabel& time;  // the run's exact length, none for a program without an end
};

std::string answerRunCommand(const std::string& line, const RunCommandTarget& run);
// The answer between runs: status says idle, the rest have no run to act on.
std::string answerWithoutRun(const std::string& line);
