#pragma once
#include <string>

#include "engine/RunEvents.h"

// The check pass over a program, without a generator and without the window: what a run would
// report before it sends anything. About 2 ms for 10,000 lines.
struct ProgramCheckResult {
    bool ok = false;
    RunFault fault;  // the first fault, when not ok: its line (1-based), text and report
};

ProgramCheckResult checkProgramText(const std::string& utf8);
