#include "timeline/TimelinePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "timeline/TextWidth.h"
#include "timeline/TimelineText.h"

namespace {

constexpr double kMarginLeft = 80;
constexpr double kMarginRight = 24;
constexpr double kMarginTop = 90;
constexpr double kMarginBottom = 48;
constexpr int kMostTimeTicks = 10;
constexpr double kSamePixel = 0.05;
// Room kept between two labels, and from a label to its mark, in the files' pixels.
constexpr double kLabelGap = 6;
constexpr double kMarkToLabel = 2;
// Room between a frequency label and the plot, in the files' pixels.
constexpr double kFrequencyLabelGap = 6;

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

// The widest label a tick step gives on this plot, and the room it needs.
double timeLabelRoom(const TimelinePlot& plot, std::int64_t step) {
    const std::string widest = clockText(plot.fromMs + plot.spanMs, step < 1000);
    return textWidthAtMost(widest, plot.scaled(timelineAxisTextPx)) + plot.scaled(kLabelGap);
}

// A label at the picture's edge moves in; one that then meets the label before it takes that
// one's place.
void keepTimeLabelsInside(TimelinePlot& plot) {
    const double font = plot.scaled(timelineAxisTextPx);
    for (std::size_t i = 0; i < plot.timeTicks.size(); ++i) {
        TimelinePlot::Tick& tick = plot.timeTicks[i];
        const double half = textWidthAtMost(tick.label, font) / 2;
        tick.labelAt = std::clamp(tick.at, half, std::max(half, plot.width - half));
        if (i == 0 || tick.labelAt == tick.at) continue;
        TimelinePlot::Tick& before = plot.timeTicks[i - 1];
        const double beforeHalf = textWidthAtMost(before.label, font) / 2;
        if (before.labelAt + beforeHalf + plot.scaled(kLabelGap) > tick.labelAt - half)
            before.label.clear();
    }
}

void addTimeTicks(TimelinePlot& plot) {
    std::int64_t step = kTimeSteps[std::size(kTimeSteps) - 1];
    const double pixelsPerMs = (plot.right - plot.left) / static_cast<double>(plot.spanMs);
    for (std::int64_t candidate : kTimeSteps) {
        if (plot.spanMs / candidate <= kMostTimeTicks &&
            static_cast<double>(candidate) * pixelsPerMs >= timeLabelRoom(plot, candidate)) {
            step = candidate;
            break;
        }
    }
    const std::int64_t first = (plot.fromMs + step - 1) / step * step;
    for (std::int64_t ms = first; ms <= plot.fromMs + plot.spanMs; ms += step) {
        const double x = plot.xOf(ms);
        plot.timeTicks.push_back({x, clockText(ms, step < 1000), x});
    }
    keepTimeLabelsInside(plot);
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
        const double y = plot.yOf(base);
        plot.frequencyTicks.push_back({y, decadeText(decade), y});
        if (decade == plot.highDecade || !fewDecades) continue;
        for (int m = 2; m <= 9; ++m) {
            const double minorY = plot.yOf(m * base);
            plot.frequencyTicks.push_back({minorY, "", minorY});
        }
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

// The mark of a line change at `x` with its label, right of the mark or, where the picture
// ends, left of it; none when the label would meet the one before (ending at `lastRight`).
std::optional<TimelinePlot::LineMark> lineMarkAt(const TimelinePlot& plot, double x,
                                                 std::uint32_t line, double lastRight) {
    const double gap = plot.scaled(kLabelGap);
    const double toLabel = plot.scaled(kMarkToLabel);
    // Right of the mark is the label's latest place: when even that meets the label before, so
    // does any. Checked first, for the many changes that never get a label.
    if (x + toLabel < lastRight + gap) return std::nullopt;
    const double width = textWidthAtMost(lineMarkLabel(line), plot.scaled(timelineLineMarkTextPx));
    double left = x + toLabel;
    if (left + width > plot.width) left = x - toLabel - width;
    if (left < lastRight + gap || left < 0) return std::nullopt;
    return TimelinePlot::LineMark{x, line, left, left + width};
}

void addPausesAndLineMarks(TimelinePlot& plot, const DryRunResult& result) {
    std::uint32_t lastLine = 0;
    double lastRight = -plot.width;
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
        if (const auto mark = lineMarkAt(plot, plot.xOf(row.startMs), row.line, lastRight)) {
            plot.lineMarks.push_back(*mark);
            lastRight = mark->labelRight;
        }
    }
}

// The frequencies' labels end left of the plot, and the widest of them inside the picture.
void makeRoomForFrequencyLabels(TimelinePlot& plot) {
    double widest = 0;
    for (int decade = plot.lowDecade; decade <= plot.highDecade; ++decade)
        widest =
            std::max(widest, textWidthAtMost(decadeText(decade), plot.scaled(timelineAxisTextPx)));
    plot.left = std::max(plot.left, widest + plot.scaled(kFrequencyLabelGap) + 1);
}

}  // namespace

double TimelinePlot::xOf(std::int64_t ms) const {
    return left + (right - left) * static_cast<double>(ms - fromMs) / static_cast<double>(spanMs);
}

double TimelinePlot::yOf(double hz) const {
    const double share = (std::log10(hz) - lowDecade) / (highDecade - lowDecade);
    return bottom - (bottom - top) * share;
}

std::string lineMarkLabel(std::uint32_t line) {
    return "line " + std::to_string(line);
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
    if (screen) makeRoomForFrequencyLabels(plot);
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
    // The stretch beside the exact time: the caption keeps its height above the line marks.
    std::string timeLine = exactTimeLine(result);
    if (plot.fromMs > 0 || plot.spanMs < keptMs)
        timeLine += "; showing " + stretchText(plot.fromMs, plot.fromMs + plot.spanMs);
    plot.caption.push_back(timeLine);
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

std::string stretchText(std::int64_t fromMs, std::int64_t toMs) {
    const bool millis = fromMs % 1000 != 0 || toMs % 1000 != 0;
    return clockText(fromMs, millis) + " to " + clockText(toMs, millis);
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
