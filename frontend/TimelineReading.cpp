#include "TimelineReading.h"

#include <algorithm>
#include <cmath>

#include "TimelineText.h"

std::string timeLeftLine(const DryRunResult& result, std::int64_t elapsedMs) {
    const std::int64_t left = std::max<std::int64_t>(result.totalMs - elapsedMs, 0);
    switch (result.ending) {
        case DryRunResult::Ending::finished:
            return "exact time left " + programTimeText(left);
        case DryRunResult::Ending::endless:
            return "exact time left: endless";
        case DryRunResult::Ending::cut:
            return "exact time left: more than " + programTimeText(left);
        case DryRunResult::Ending::fault:
            break;
    }
    return "exact time left: none, the program has a fault";
}

std::optional<std::int64_t> timeAt(const TimelinePlot& plot, double x) {
    if (plot.right <= plot.left || x < plot.left || x > plot.right) return std::nullopt;
    const double share = (x - plot.left) / (plot.right - plot.left);
    return static_cast<std::int64_t>(std::floor(share * static_cast<double>(plot.spanMs)));
}

std::optional<TimelineRow> rowAt(const DryRunResult& result, std::int64_t ms) {
    const auto after =
        std::upper_bound(result.rows.begin(), result.rows.end(), ms,
                         [](std::int64_t at, const TimelineRow& row) { return at < row.startMs; });
    if (after == result.rows.begin()) return std::nullopt;
    const TimelineRow& row = *std::prev(after);
    // Past the end of the last kept row there is nothing kept to point at.
    if (after == result.rows.end() && ms > row.startMs + row.lengthMs) return std::nullopt;
    return row;
}
