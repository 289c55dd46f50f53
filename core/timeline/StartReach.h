#pragma once
#include <cstdint>
#include <string>

#include "engine/StartPoint.h"
#include "timeline/DryRun.h"

// Why a run of `program` never gets to `start`: "the line plays no step", "beyond the end of the
// program", ... Read from `whole`, the program's dry run from the top on the run's model that
// watched `start`. Empty when the run does get there, and when the program has a fault, which
// the run reports itself. The terminal runner and the window give the same reason.
std::string startNotReachedReason(const std::string& program, const DryRunResult& whole,
                                  const StartPoint& start);

// The point as the reason names it: the line's number, or the time as Zelt writes it.
std::string startPointText(const StartPoint& start);
