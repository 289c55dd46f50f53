#pragma once
#include <cstdint>
#include <string>

#include "engine/StartPoint.h"

// Why a run does not get to `start`, for a usage error, from the reason startNotReachedReason
// gives: "--start-at 0h5m0s: beyond the end of the program"; empty for none.
std::string startProblemText(const StartPoint& start, const std::string& given,
                             const std::string& reason);

// The value --start-at takes for the moment `programMs` of program time: where a run that
// ended there goes on.
std::string startAtValue(std::int64_t programMs);

// How to go on with a run that ended early at `programMs`: "to resume: zelt-run --port NAME
// --start-at 0h1m30.450s FILE", the time in the form --start-at reads back exactly.
std::string resumeHint(const std::string& port, const std::string& file, std::int64_t programMs);
