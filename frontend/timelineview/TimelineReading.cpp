/*
 * Translates between places on a plot, moments of program time and the rows of a dry run, and
 * moves the window of time being viewed. The functions share no state: each works from its
 * arguments and returns a new value. Row lookups use binary search, so the rows must be ordered by
 * startMs. Zooming and panning both finish in keptWithin, which holds the limits of the window.
 */
#include "timelineview/TimelineReading.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "timeline/TimelineText.h"

// Both edges count as inside. The first test also rules out a plot without width, which would
// divide by zero below. With an area from 100 to 300, fromMs 2000 and spanMs 1000, x 150 is a
// share of 0.25 and gives 2250.
std::optional<std::int64_t> timeAt(const TimelinePlot& plot, double x) {
    if (plot.right <= plot.left || x < plot.left || x > plot.right) return std::nullopt;
    const double share = (x - plot.left) / (plot.right - plot.left);
    return plot.fromMs +
           static_cast<std::int64_t>(std::floor(share * static_cast<double>(plot.spanMs)));
}

std::optional<TimelineRow> rowAt(const DryRunResult& result, std::int64_t ms) {
    // Finds the first row starting after `ms`, so the row before it is the one wanted. Where
    // several rows start together, the last of them is taken.
    const auto after =
        std::upper_bound(result.rows.begin(), result.rows.end(), ms,
                         [](std::int64_t at, const TimelineRow& row) { return at < row.startMs; });
    if (after == result.rows.begin()) return std::nullopt;
    const TimelineRow& row = *std::prev(after);
    // Past the end of the last kept row there is nothing kept to point at.
    if (after == result.rows.end() && ms > row.startMs + row.lengthMs) return std::nullopt;
    return row;
}

std::string hoverText(const DryRunResult& result, std::int64_t ms) {
    const std::optional<TimelineRow> row = rowAt(result, ms);
    if (!row) return std::string();
    std::string text = clockText(ms, true);
    for (int channel = 0; channel < 2; ++channel) {
        // Stays 0 for a skipped row, so both channels then read "off".
        double hz = 0;
        if (row->kind != TimelineRow::Kind::skipped)
            hz = row->channel == channel ? rowFrequencyHz(*row, result.model)
                                         : rowBackgroundHz(*row, result.model);
        text += channel == 0 ? "  A " : "  B ";
        // To the hundredth, as the frequency labels show it: the tuning word's last digits
        // would only blur it.
        text += hz > 0 ? hzText(std::round(hz * 100) / 100) + " Hz" : std::string("off");
    }
    return text + "  line " + std::to_string(row->line);
}

namespace {

TimeWindow keptWithin(std::int64_t fromMs, std::int64_t widthMs, std::int64_t spanMs) {
    // The width is settled first because the latest possible start depends on it. A span of 4 ms
    // lowers the minimum from 10 to 4, which keeps the clamp's bounds in order.
    widthMs = std::clamp<std::int64_t>(widthMs, std::min(narrowestWindowMs, spanMs), spanMs);
    fromMs = std::clamp<std::int64_t>(fromMs, 0, spanMs - widthMs);
    return {fromMs, fromMs + widthMs};
}

}  // namespace

TimeWindow zoomed(const TimeWindow& window, double factor, std::int64_t atMs, std::int64_t spanMs) {
    const double width = static_cast<double>(window.toMs - window.fromMs);
    // The share of the window left of `atMs` is kept. Zooming 100 to 300 by 0.5 around 150 gives
    // share 0.25, width 100 and the window 125 to 225. The width is limited before the start is
    // derived from it, so the point also holds still at the narrowest zoom, unless an end of the
    // span interferes.
    const double share = width > 0 ? static_cast<double>(atMs - window.fromMs) / width : 0.5;
    const auto newWidth = static_cast<std::int64_t>(std::llround(width * factor));
    const std::int64_t widthMs =
        std::clamp<std::int64_t>(newWidth, std::min(narrowestWindowMs, spanMs), spanMs);
    const auto fromMs =
        atMs - static_cast<std::int64_t>(std::llround(share * static_cast<double>(widthMs)));
    return keptWithin(fromMs, widthMs, spanMs);
}

TimeWindow panned(const TimeWindow& window, std::int64_t byMs, std::int64_t spanMs) {
    return keptWithin(window.fromMs + byMs, window.toMs - window.fromMs, spanMs);
}

TimeWindow keptInView(const TimeWindow& window, std::int64_t ms, std::int64_t spanMs) {
    // Otherwise `ms` lands on the nearer edge: 250 moves a window of 100 to 200 to 150 to 250.
    if (window.toMs == 0) return window;
    if (ms < window.fromMs) return panned(window, ms - window.fromMs, spanMs);
    if (ms > window.toMs) return panned(window, ms - window.toMs, spanMs);
    return window;
}

namespace {

bool takesTime(const TimelineRow& row) {
    return row.lengthMs > 0;
}

}  // namespace

std::optional<std::int64_t> nextStepStart(const DryRunResult& result, std::int64_t ms) {
    auto after =
        std::upper_bound(result.rows.begin(), result.rows.end(), ms,
                         [](std::int64_t at, const TimelineRow& row) { return at < row.startMs; });
    // Rows without length are passed over, since no time is spent in them.
    after = std::find_if(after, result.rows.end(), takesTime);
    if (after == result.rows.end()) return std::nullopt;
    return after->startMs;
}

std::optional<std::int64_t> previousStepStart(const DryRunResult& result, std::int64_t ms) {
    // Looks strictly before `ms`, so with steps at 0 and 500, a moment of 700 gives 500 and 500
    // itself gives 0. The reverse iterator made from `before` begins at the row preceding it.
    auto before =
        std::lower_bound(result.rows.begin(), result.rows.end(), ms,
                         [](const TimelineRow& row, std::int64_t at) { return row.startMs < at; });
    const auto earlier =
        std::find_if(std::make_reverse_iterator(before), result.rows.rend(), takesTime);
    if (earlier == result.rows.rend()) return std::nullopt;
    return earlier->startMs;
}
