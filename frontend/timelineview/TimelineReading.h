#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "timeline/DryRun.h"
#include "timeline/TimelinePlot.h"

// What the Timeline page reads off a dry run: the step under a point of the plot.

// The program time at `x` on the plot's time axis; none outside the plot area.
std::optional<std::int64_t> timeAt(const TimelinePlot& plot, double x);

// The kept row playing at `ms` (the last one starting at or before it); none before the first
// row or beyond the kept ones.
std::optional<TimelineRow> rowAt(const DryRunResult& result, std::int64_t ms);

// What the pointer shows at `ms`: "0:00:12.300  A 1000 Hz  B 5 Hz  line 3" (a silent channel
// is "off"); empty where no kept row plays.
std::string hoverText(const DryRunResult& result, std::int64_t ms);

// The stretch of time the window shows, from fromMs to toMs, within 0 to the kept span.
struct TimeWindow {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
};
// The narrowest stretch a zoom reaches.
constexpr std::int64_t narrowestWindowMs = 10;
// `window` zoomed by `factor` (below 1 closer, above 1 farther) around `atMs`, which stays
// where it was; kept within the span and no narrower than narrowestWindowMs.
TimeWindow zoomed(const TimeWindow& window, double factor, std::int64_t atMs, std::int64_t spanMs);
// `window` moved by `byMs` (positive: later), kept within the span.
TimeWindow panned(const TimeWindow& window, std::int64_t byMs, std::int64_t spanMs);
// `window` moved as little as brings `ms` into it; the whole run (toMs 0) stays.
TimeWindow keptInView(const TimeWindow& window, std::int64_t ms, std::int64_t spanMs);

// Where the step (or pause) after the one playing at `ms` begins, and where the one before it
// began: the moments a run from there starts at. None past the last or before the first.
std::optional<std::int64_t> nextStepStart(const DryRunResult& result, std::int64_t ms);
std::optional<std::int64_t> previousStepStart(const DryRunResult& result, std::int64_t ms);
