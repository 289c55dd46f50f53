#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "timeline/DryRun.h"

// A picture of a dry run in plain numbers: frequency over time for both channels on a
// logarithmic frequency axis, pauses shaded, program lines marked where they change. All
// positions are in pixels of a picture of the given size, y growing downwards, so that an SVG
// file and a window's device context draw the same thing.
struct TimelinePlot {
    struct Point {
        double x;
        double y;
    };
    struct Tick {
        double at;          // x for a time tick, y for a frequency tick
        std::string label;  // empty for a minor tick (and a time tick left unlabelled)
        // A time tick's label is centred here: at its tick, or moved in so that it stays inside
        // the picture. A frequency tick's label lies at its tick.
        double labelAt = 0;
    };
    struct Polyline {
        int channel;  // 0 A, 1 B
        std::vector<Point> points;
    };
    struct Band {
        double left;
        double right;
    };
    // A mark where the program line changes, with its label "line N" from labelLeft to
    // labelRight: right of the mark, or left of it where the picture ends. Labels never overlap.
    struct LineMark {
        double x;
        std::uint32_t line;
        double labelLeft;
        double labelRight;
    };

    double width = 0;
    double height = 0;
    // The plot area inside the margins.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    std::int64_t fromMs = 0;  // the time axis runs from here ...
    std::int64_t spanMs = 0;  // ... for this long
    double textPx = 11;       // the axes' text height; the other texts keep their proportions
    bool titles = true;       // the axes' titles and the legend are drawn (the window's page
                              // shows the legend beside the picture)
    int lowDecade = 0;        // the frequency axis runs from 10^lowDecade ...
    int highDecade = 1;       // ... to 10^highDecade hertz

    std::vector<Tick> timeTicks;
    std::vector<Tick> frequencyTicks;
    // Each channel as pieces: a channel at 0 Hz (held steady or silent) breaks its line.
    std::vector<Polyline> lines;
    std::vector<Band> pauses;
    std::vector<LineMark> lineMarks;   // where the program line changes, as room allows
    std::vector<std::string> caption;  // lines of text above the plot

    double xOf(std::int64_t ms) const;
    double yOf(double hz) const;  // hz > 0
    // A size of the files' layout (whose axes' text is 11 pixels high) in this plot's proportion.
    double scaled(double filesPixels) const { return filesPixels * textPx / 11; }
};

// The heights of the picture's texts in the files' layout; the window scales them with
// TimelinePlot::scaled.
constexpr double timelineAxisTextPx = 11;
constexpr double timelineLineMarkTextPx = 10;
// "line 12", the label of a line mark.
std::string lineMarkLabel(std::uint32_t line);

// What part of a dry run a plot shows, and how: a file shows the axes' titles, a legend and a
// caption, which names the stretch of time when it is not the whole run; a window shows its text
// at the screen's size and none of those (its page says the same around it), so that a small
// page keeps room for the plot.
struct TimelineView {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;  // 0: to the end of the kept rows
    double textPx = 0;      // 0: the files' layout
};

// Plots the rows the dry run kept. The caption names the generator and the exact time.
// Labels that would overlap another or leave the picture are left out or moved in.
// The size of a picture file.
constexpr double timelineFileWidth = 1000;
constexpr double timelineFileHeight = 560;
TimelinePlot plotTimeline(const DryRunResult& result, double width = timelineFileWidth,
                          double height = timelineFileHeight);
TimelinePlot plotTimeline(const DryRunResult& result, double width, double height,
                          const TimelineView& view);
// The end of the kept rows: the longest time axis a plot of `result` has.
std::int64_t keptSpanMs(const DryRunResult& result);

// "1:02:03" for 3723000 ms; with milliseconds ("0:00:01.250") when a tick step needs them.
std::string clockText(std::int64_t ms, bool withMillis);
// "0:00:10 to 0:00:20", with milliseconds when either end has them: a stretch of the run.
std::string stretchText(std::int64_t fromMs, std::int64_t toMs);
// "1 Hz", "10 kHz", "0.1 Hz": a power of ten in the unit that reads best.
std::string decadeText(int decade);
