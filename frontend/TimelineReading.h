#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "DryRun.h"
#include "TimelinePlot.h"

// What the Timeline page reads off a dry run: the time left at a moment of the run, and the
// step under a point of the plot.

// "exact time left 0h1m12s" for a run `elapsedMs` into a program that ends by itself;
// "exact time left: endless", or "exact time left: more than 0h5m0s" for one the dry run cut.
std::string timeLeftLine(const DryRunResult& result, std::int64_t elapsedMs);

// The program time at `x` on the plot's time axis; none outside the plot area.
std::optional<std::int64_t> timeAt(const TimelinePlot& plot, double x);

// The kept row playing at `ms` (the last one starting at or before it); none before the first
// row or beyond the kept ones.
std::optional<TimelineRow> rowAt(const DryRunResult& result, std::int64_t ms);
