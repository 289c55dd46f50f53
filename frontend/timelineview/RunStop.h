#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "timeline/DryRun.h"

// Where a run of the program will end with a fault the check as one types does not find: a
// jump to no label, a block a jump leaves open, a limit of the generator the dry run plays on.
// The dry run meets it as the run would, after the same steps.
struct RunStop {
    std::int64_t ms = 0;     // the moment of the run pass, after the steps played before it
    std::uint32_t line = 0;  // 1-based program line
    std::string text;        // the fault text the run reports there
};

// None when the dry run ends otherwise, or with a fault on no line.
std::optional<RunStop> runStopOf(const DryRunResult& result);

// "run stops: line 4", beside the stop on the picture.
std::string runStopLabel(const RunStop& stop);
