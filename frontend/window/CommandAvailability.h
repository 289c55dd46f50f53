#pragma once
#include <optional>

#include "engine/RunControls.h"

// Whether a command of the File menu or the tool bar can act in a run state, and whether Pause
// and Hold are on. Menu items and tools that cannot act are greyed.
struct CommandAvailability {
    bool enabled = true;
    bool checked = false;
};

// For the commands that depend on the run (Run, Resume, Run from here, Stop, Pause, Hold, Skip,
// New, Open, the recent files and Properties); nothing for the others. `resumable`: the last
// run ended early and the program has not changed since.
std::optional<CommandAvailability> availabilityDuringRun(int id, const RunControls::State& run,
                                                         bool resumable = false);
