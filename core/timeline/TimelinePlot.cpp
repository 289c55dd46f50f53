#include "timeline/TimelinePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "timeline/TimelineText.h"

namespace {

constexpr double kMarginLeft = 80;
constexpr double kMarginRight = 24;
constexpr double kMarginTop = 90;
constexpr double kMarginBottom = 48;
constexpr int kMostTimeTicks = 10;
constexpr double kLineMarkSpacing = 48;  // pixels between two line marks at the least
constexpr double kSamePixel = 0.05;

// Tick steps of the time axis, milliseconds.
constexpr std::int64_t kTimeSteps[] = {
    1,         2,         5,          10,         20,        50,       100,
    200,       500,       1000,       2000,       5000,      10000,    15000,
    30000,     60000,     120000,     300000,     600000,    900000,   1800000,
    3600000,   7200000,   10800000,   21600000,   43200000,  86400000, 172800000,
    432000000, 864000000, 1728000000, 4320000000, 8640000000};

// The frequency of channel `channel` during a row, 0 when it plays none.
double channelHz(const TimelineRow& row, int channel, const GeneratorModel& model) {
    if (row.kind == TimelineRow::Kind::skipped) return 0;
    return row.channel == channel ? rowFrequencyHz(row, model) : rowBackgroundHz(row, model);
}

// Adds a point, dropping repeats and stretching a level run instead of adding to it.
void extend(std::vector<TimelinePlot::Point>& points, TimelinePlot::Point p) {
    const std::size_t n = points.size();
    if (n > 0 && std::fabs(points[n - 1].x - p.x) < kSamePixel &&
        std::fabs(points[n - 1].y - p.y) < kSamePixel)
        return;
    if (n > 1 && std::fabs(points[n - 1].y - p.y) < kSamePixel &&
        std::fabs(points[n - 2].y - p.y) < kSamePixel) {
        points[n - 1].x = p.x;
        return;
    }
    points.push_back(p);
}

void addTimeTicks(TimelinePlot& plot) {
    std::int64_t step = kTimeSteps[std::size(kTimeSteps) - 1];
    for (std::int64_t candidate : kTimeSteps) {
        if (plot.spanMs / candidate <= kMostTimeTicks) {
            step = candidate;
            break;
        }
    }
    const std::int64_t first = (plot.fromMs + step - 1) / step * step;
    for (std::int64_t ms = first; ms <= plot.fromMs + plot.spanMs; ms += step) {
        plot.timeTicks.push_back({plot.xOf(ms), clockText(ms, step < 1000)});
    }
}

// Whether some of the row's time lies on the plot's time axis.
bool shows(const TimelinePlot& plot, const TimelineRow& row) {
    return row.startMs + row.lengthMs >= plot.fromMs && row.startMs <= plot.fromMs + plot.spanMs;
}

// The x of a moment, kept on the time axis.
double xWithin(const TimelinePlot& plot, std::int64_t ms) {
    return plot.xOf(std::clamp<std::int64_t>(ms, plot.fromMs, plot.fromMs + plot.spanMs));
}

void addFrequencyTicks(TimelinePlot& plot) {
    const bool fewDecades = plot.highDecade - plot.lowDecade <= 4;
    for (int decade = plot.lowDecade; decade <= plot.highDecade; ++decade) {
        const double base = std::pow(10.0, decade);
        plot.frequencyTicks.push_back({plot.yOf(base), decadeText(decade)});
        if (decade == plot.highDecade || !fewDecades) continue;
        for (int m = 2; m <= 9; ++m) plot.frequencyTicks.push_back({plot.yOf(m * base), ""});
    }
}

void fitFrequencyAxis(TimelinePlot& plot, const DryRunResult& result) {
    double low = 0;
    double high = 0;
    for (const TimelineRow& row : result.rows) {
        for (int channel = 0; channel < 2; ++channel) {
            const double hz = channelHz(row, channel, result.model);
            if (hz <= 0) continue;
            low = low > 0 ? std::min(low, hz) : hz;
            high = std::max(high, hz);
        }
    }
    if (high <= 0) {
        plot.lowDecade = 0;
        plot.highDecade = 4;
        return;
    }
    plot.lowDecade = static_cast<int>(std::floor(std::log10(low)));
    plot.highDecade = static_cast<int>(std::ceil(std::log10(high)));
    if (plot.highDecade <= plot.lowDecade) plot.highDecade = plot.lowDecade + 1;
}

void addChannelLines(TimelinePlot& plot, const DryRunResult& result) {
    for (int channel = 0; channel < 2; ++channel) {
        TimelinePlot::Polyline piece{channel, {}};
        for (const TimelineRow& row : result.rows) {
            if (row.kind == TimelineRow::Kind::skipped || !shows(plot, row)) continue;
            const double hz = channelHz(row, channel, result.model);
            if (hz <= 0) {
                if (piece.points.size() > 1) plot.lines.push_back(piece);
                piece.points.clear();
                continue;
            }
            const double y = plot.yOf(hz);
            extend(piece.points, {xWithin(plot, row.startMs), y});
            extend(piece.points, {xWithin(plot, row.startMs + row.lengthMs), y});
        }
        if (piece.points.size() > 1) plot.lines.push_back(piece);
    }
}

void addPausesAndLineMarks(TimelinePlot& plot, const DryRunResult& result) {
    std::uint32_t lastLine = 0;
    double lastMarkX = -kLineMarkSpacing;
    for (const TimelineRow& row : result.rows) {
        if (row.kind == TimelineRow::Kind::pause && shows(plot, row)) {
            const double left = xWithin(plot, row.startMs);
            const double right = xWithin(plot, row.startMs + row.lengthMs);
            if (!plot.pauses.empty() && left - plot.pauses.back().right < kSamePixel) {
                plot.pauses.back().right = right;
            } else {
                plot.pauses.push_back({left, right});
            }
        }
        if (row.line == lastLine) continue;
        lastLine = row.line;
        if (row.startMs < plot.fromMs || row.startMs > plot.fromMs + plot.spanMs) continue;
        const double x = plot.xOf(row.startMs);
        if (x - lastMarkX < kLineMarkSpacing) continue;
        plot.lineMarks.push_back({x, row.line});
        lastMarkX = x;
    }
}

}  // namespace

double TimelinePlot::xOf(std::int64_t ms) const {
    return left + (right - left) * static_cast<double>(ms - fromMs) / static_cast<double>(spanMs);
}

double TimelinePlot::yOf(double hz) const {
    const double share = (std::log10(hz) - lowDecade) / (highDecade - lowDecade);
    return bottom - (bottom - top) * share;
}

std::int64_t keptSpanMs(const DryRunResult& result) {
    std::int64_t keptMs = 0;
    for (const TimelineRow& row : result.rows) keptMs = row.startMs + row.lengthMs;
    return std::max<std::int64_t>(keptMs, 1);
}

TimelinePlot plotTimeline(const DryRunResult& result, double width, double height) {
    return plotTimeline(result, width, height, TimelineView());
}

TimelinePlot plotTimeline(const DryRunResult& result, double width, double height,
                          const TimelineView& view) {
    TimelinePlot plot;
    plot.width = width;
    plot.height = height;
    const bool screen = view.textPx > 0;
    if (screen) {
        // Room for the frequencies left, the line marks above and the times below.
        plot.textPx = view.textPx;
        plot.titles = false;
        plot.left = 4.5 * view.textPx;
        plot.top = 1.5 * view.textPx;
        plot.right = width - view.textPx;
        plot.bottom = height - 1.9 * view.textPx;
    } else {
        plot.left = kMarginLeft;
        plot.top = kMarginTop;
        plot.right = width - kMarginRight;
        plot.bottom = height - kMarginBottom;
    }

    const std::int64_t keptMs = keptSpanMs(result);
    plot.fromMs = std::clamp<std::int64_t>(view.fromMs, 0, keptMs - 1);
    const std::int64_t toMs = view.toMs > plot.fromMs ? std::min(view.toMs, keptMs) : keptMs;
    plot.spanMs = std::max<std::int64_t>(toMs - plot.fromMs, 1);

    fitFrequencyAxis(plot, result);
    addTimeTicks(plot);
    addFrequencyTicks(plot);
    addChannelLines(plot, result);
    addPausesAndLineMarks(plot, result);
    if (screen) return plot;

    const GeneratorModel& model = result.model;
    plot.caption.push_back(std::string("Dry run on an ") + model.name() + " (model " +
                           std::to_string(model.model) + ", crystal " +
                           std::to_string(model.crystal) + ", clock " +
                           std::to_string(model.clock) + ")");
    plot.caption.push_back(exactTimeLine(result));
    if (result.droppedRows() > 0) {
        plot.caption.push_back("showing the first " + std::to_string(result.rows.size()) + " of " +
                               std::to_string(result.rowCount) + " steps");
    }
    return plot;
}

std::string clockText(std::int64_t ms, bool withMillis) {
    const std::int64_t seconds = ms / 1000;
    char text[64];
    if (withMillis) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld",
                      static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(ms % 1000));
    } else {
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    }
    return text;
}

std::string decadeText(int decade) {
    static const char* const units[] = {"Hz", "kHz", "MHz", "GHz"};
    int unit = 0;
    while (decade >= 3 && unit < 3) {
        decade -= 3;
        ++unit;
    }
    return hzText(std::pow(10.0, decade)) + " " + units[unit];
}
