// What the dry run's results are made into: the generator's codes turned back into hertz and
// percent, the timeline's texts, and the plot model that the SVG file and a window share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ToolkitInit.h"
#include "generator/GeneratorModel.h"
#include "timeline/DryRun.h"
#include "timeline/TextWidth.h"
#include "timeline/TimelinePlot.h"
#include "timeline/TimelineText.h"

namespace {

// The codes are stored as given, with no range check, so a test can also build a generator that
// cannot exist, such as model 0, and ask valid() about it.
GeneratorModel generator(int model, int crystal, int clock) {
    GeneratorModel m;
    m.model = model;
    m.crystal = crystal;
    m.clock = clock;
    return m;
}

TEST(GeneratorModel, LimitsAndNamesFollowTheCodes) {
    struct Case {
        GeneratorModel model;
        const char* name;
        double limitA;
    };
    const Case cases[] = {
        {generator(1, 0, 0), "R2-A", 156250},         {generator(2, 1, 1), "R2-B", 1562500},
        {generator(3, 2, 2), "R2-C", 5625000},        {generator(4, 0, 0), "R2-D", 72000000},
        {GeneratorModel::widest(), "R2-D", 72000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.model.name()), c.name);
        EXPECT_DOUBLE_EQ(c.model.limitA(), c.limitA) << c.name;
        EXPECT_EQ(c.model.limitB(), 50000) << c.name;
    }
    EXPECT_FALSE(generator(0, 1, 1).valid());
    EXPECT_FALSE(generator(4, 3, 1).valid());
    // The reply pads the model to three digits and gives the crystal and the clock one digit each,
    // 11 characters in all.
    EXPECT_EQ(generator(2, 0, 1).reply(), "KMT 002 0 1");
}

TEST(GeneratorModel, TuningWordsReadBackAsTheirRoundestFrequency) {
    const GeneratorModel r2b = generator(2, 1, 0);
    EXPECT_EQ(r2b.hzA(10737), 1000);  // 1000 Hz on the 50 MHz crystal
    // About 10.737 units of the word make one hertz here: 7.8 Hz gives 83.75 and 7.83 Hz gives
    // 84.07, and both round to 84.
    EXPECT_EQ(r2b.hzA(84), 7.8);      // 7.83 Hz gives the word of 7.8 Hz as well
    EXPECT_EQ(r2b.hzA(0), 0);
    EXPECT_EQ(r2b.hzB(9227), 440);  // 800 kHz clock
    const GeneratorModel r2d = GeneratorModel::widest();
    EXPECT_EQ(r2d.hzA(23860929), 1000000);
    // Every frequency of a fine sweep comes back as itself.
    for (double hz = 1; hz < 2; hz += 0.1) {
        // Rounded to the nearest unit: 1.1 Hz gives 26.25 and so 26. Tenths of a hertz lie about
        // 2.4 units apart, so each has a word of its own. The tolerance takes up the error that
        // adding 0.1 again and again builds up in hz.
        const double word = std::floor(hz * r2d.factorA() + 0.5);
        EXPECT_NEAR(r2d.hzA(static_cast<std::uint32_t>(word)), hz, 1e-9) << hz;
    }
}

// What the byte means depends on the model: on the R2-A it counts 32nds, on the R2-D it is a
// threshold on a cosine. Half duty is therefore 16 on the one and 64 on the other.
TEST(GeneratorModel, DutyBytesReadBackAsPercent) {
    const GeneratorModel r2a = generator(1, 1, 0);
    EXPECT_EQ(r2a.dutyPercentA(16), 50);
    EXPECT_EQ(r2a.dutyPercentA(1), 3.125);
    EXPECT_EQ(r2a.dutyPercentA(0xFF), -1) << "the byte that holds channel A high";
    const GeneratorModel r2d = GeneratorModel::widest();
    EXPECT_EQ(r2d.dutyPercentA(64), 50);
    EXPECT_EQ(r2d.dutyPercentA(108), 25);
    // The threshold byte the engine sends for a duty reads back as that duty, within the
    // coarseness of its 128 steps.
    const double pi = std::acos(-1.0);
    // Duty 25 traced: index 32, a level of about 0.848 and byte 108, which is the byte read as 25
    // above. A higher threshold means a shorter duty, so the byte falls as the duty grows.
    for (int duty = 10; duty <= 90; duty += 5) {
        const int index = static_cast<int>(127.0 * duty / 100.0 + 0.5);
        const double level = 0.5 * std::cos(pi * index / 127.0) + 0.5 - 0.003;
        const auto byte = static_cast<std::uint8_t>(127.0 * level + 0.5);
        EXPECT_NEAR(r2d.dutyPercentA(byte), duty, 1.0) << duty;
    }
    // Channel B's byte is a share of 255, given to one decimal: 128 / 255 is 50.196 percent and
    // reads as 50.2.
    EXPECT_EQ(GeneratorModel::dutyPercentB(128), 50.2);
    EXPECT_EQ(GeneratorModel::dutyPercentB(254), 99.6);
}

TEST(TimelineText, TimesFrequenciesAndLimitsInWords) {
    // Milliseconds are cut, not rounded: 3723999 ms is 1 ms short of 1h2m4s.
    EXPECT_EQ(programTimeText(3723999), "1h2m3s");
    // Hours are not folded into days. The first operand is 64 bits wide because the product,
    // 3600000000, does not fit a 32-bit int.
    EXPECT_EQ(programTimeText(std::int64_t{1000} * 3600 * 1000), "1000h0m0s");
    EXPECT_EQ(hzText(440), "440");
    EXPECT_EQ(hzText(7.83), "7.83");
    EXPECT_EQ(hzText(0.000001), "0.000001");
    EXPECT_EQ(limitsLine(generator(1, 0, 2)),
              "limits: model 1 (R2-A), crystal 0, clock 2; channel A up to 156250 Hz, channel B "
              "up to 50000 Hz");
}

TEST(TimelineText, ExactTimeLineForEveryEnding) {
    // One result is changed step by step, so each text depends on the fields set so far. The total
    // stays at 3723000 ms throughout, but only the first text shows it; once the ending is a cut,
    // cutBy picks the limit that is named.
    DryRunResult result;
    result.totalMs = 3723000;
    EXPECT_EQ(exactTimeLine(result), "exact time 1h2m3s (3723000 ms)");
    result.ending = DryRunResult::Ending::endless;
    EXPECT_EQ(exactTimeLine(result), "exact time: endless");
    result.ending = DryRunResult::Ending::cut;
    result.cutBy = DryRunResult::Limit::time;
    EXPECT_EQ(exactTimeLine(result), "exact time: more than 1000h0m0s");
    result.cutBy = DryRunResult::Limit::rows;
    EXPECT_EQ(exactTimeLine(result), "exact time: more than 10000000 steps");
    result.cutBy = DryRunResult::Limit::jumps;
    EXPECT_EQ(exactTimeLine(result), "exact time: more than 10000000 jumps without a wait");
}

class Plot : public ::testing::Test {
  protected:
    // The widest generator plays up to 72 MHz on channel A, so none of the programs given to this
    // helper meets a limit.
    static DryRunResult played(const std::string& program) {
        ensureToolkit();
        return dryRun(program, GeneratorModel::widest());
    }
};

TEST_F(Plot, ScalesMapTimeAndDecadesOntoTheArea) {
    // 10 Hz to 5 kHz over 40 s and the pulse's commands (6 bytes, 3 ms on the line): decades 1
    // to 4.
    const TimelinePlot plot = plotTimeline(played("dwell 10\npulse 10 50\n100, 1000, 5000, 300\n"));
    EXPECT_EQ(plot.spanMs, 40003);
    // The decades are powers of ten: the pulse's 10 Hz is exactly 10^1, while the highest
    // frequency, 5000 Hz, is taken up to 10^4 so that it lies inside the area.
    EXPECT_EQ(plot.lowDecade, 1);
    EXPECT_EQ(plot.highDecade, 4);
    EXPECT_DOUBLE_EQ(plot.xOf(0), plot.left);
    EXPECT_DOUBLE_EQ(plot.xOf(40003), plot.right);
    // y grows downwards, so the lowest frequency has the largest y. The scale is logarithmic: 100
    // Hz is one decade up out of three, hence a third of the height.
    EXPECT_DOUBLE_EQ(plot.yOf(10), plot.bottom);
    EXPECT_DOUBLE_EQ(plot.yOf(10000), plot.top);
    EXPECT_NEAR(plot.yOf(100), plot.bottom - (plot.bottom - plot.top) / 3, 1e-9);
    EXPECT_LT(plot.left, plot.right);
    EXPECT_LT(plot.top, plot.bottom);
}

TEST_F(Plot, TicksAreRoundTimesAndDecades) {
    const TimelinePlot plot = plotTimeline(played("dwell 10\npulse 10 50\n100, 1000, 5000, 300\n"));
    std::vector<std::string> times;
    for (const auto& tick : plot.timeTicks) times.push_back(tick.label);
    // The span of 40003 ms gets a tick every 5 s, nine in all. The last stands at 40 s, 3 ms
    // before the end of the axis.
    EXPECT_EQ(times,
              (std::vector<std::string>{"0:00:00", "0:00:05", "0:00:10", "0:00:15", "0:00:20",
                                        "0:00:25", "0:00:30", "0:00:35", "0:00:40"}));
    std::vector<std::string> decades;
    for (const auto& tick : plot.frequencyTicks) {
        if (!tick.label.empty()) decades.push_back(tick.label);
    }
    EXPECT_EQ(decades, (std::vector<std::string>{"10 Hz", "100 Hz", "1 kHz", "10 kHz"}));
    // Four decades bound three intervals, each with minor ticks at 2 to 9 times its lower decade:
    // 4 + 24 = 28. Minor ticks have an empty label.
    EXPECT_EQ(plot.frequencyTicks.size(), 4u + 3 * 8) << "minor ticks between the decades";
    EXPECT_EQ(decadeText(-1), "0.1 Hz");
    EXPECT_EQ(decadeText(7), "10 MHz");
    EXPECT_EQ(clockText(3723250, true), "1:02:03.250");
}

TEST_F(Plot, ChannelsAreStepLinesBrokenWhereAChannelIsSilent) {
    // Channel B plays 10 Hz, is silent for the pause, then plays 10 Hz again.
    const DryRunResult dry = played("dwell 10\npulse 10 50\n100, 1000\npause 5\n5000\n");
    const TimelinePlot plot = plotTimeline(dry);
    std::vector<TimelinePlot::Polyline> a, b;
    for (const auto& line : plot.lines) (line.channel == 0 ? a : b).push_back(line);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    // Channel A: 100 Hz, up to 1000 Hz at 10 s, held through the pause (20 s), 5000 Hz from
    // 25 s; the commands between the steps add a few milliseconds on the line.
    ASSERT_EQ(dry.rows.size(), 4u);
    const std::int64_t at10 = dry.rows[1].startMs, at20 = dry.rows[2].startMs,
                       at25 = dry.rows[3].startMs;
    EXPECT_NEAR(at10, 10000, 5);
    EXPECT_NEAR(at20, 20000, 5);
    EXPECT_NEAR(at25, 25000, 10);
    // A change of frequency is two points at the same x, one at the old height and one at the new,
    // which draws the vertical edge. Three levels give six points. The pause adds none, because
    // channel A keeps its 1000 Hz through it.
    const std::vector<TimelinePlot::Point> expectedA = {
        {plot.xOf(0), plot.yOf(100)},     {plot.xOf(at10), plot.yOf(100)},
        {plot.xOf(at10), plot.yOf(1000)}, {plot.xOf(at25), plot.yOf(1000)},
        {plot.xOf(at25), plot.yOf(5000)}, {plot.xOf(dry.totalMs), plot.yOf(5000)}};
    ASSERT_EQ(a[0].points.size(), expectedA.size());
    for (std::size_t i = 0; i < expectedA.size(); ++i) {
        EXPECT_NEAR(a[0].points[i].x, expectedA[i].x, 1e-9) << i;
        EXPECT_NEAR(a[0].points[i].y, expectedA[i].y, 1e-9) << i;
    }
    // Channel B's first line ends where the pause begins and its second starts where the pause
    // ends, so nothing is drawn across the silence. The shaded pause has the same two edges.
    EXPECT_NEAR(b[0].points.back().x, plot.xOf(at20), 1e-9);
    EXPECT_NEAR(b[1].points.front().x, plot.xOf(at25), 1e-9);
    ASSERT_EQ(plot.pauses.size(), 1u);
    EXPECT_NEAR(plot.pauses[0].left, plot.xOf(at20), 1e-9);
    EXPECT_NEAR(plot.pauses[0].right, plot.xOf(at25), 1e-9);
}

// One step of `dwell` on each of `lines` lines, the line numbers growing to four digits.
std::string manyLines(int lines, const char* dwell) {
    std::string program = std::string("dwell ") + dwell + "\n";
    for (int i = 0; i < lines; ++i) program += std::to_string(100 + i) + "\n";
    return program;
}

// The plot's labels as the files and the window place them: each line mark's label beside its
// mark, none over another, all inside the picture.
void expectLineLabelsApartAndInside(const TimelinePlot& plot) {
    const double font = plot.scaled(timelineLineMarkTextPx);
    for (std::size_t i = 0; i < plot.lineMarks.size(); ++i) {
        const TimelinePlot::LineMark& mark = plot.lineMarks[i];
        SCOPED_TRACE(lineMarkLabel(mark.line));
        // The box is as wide as the text can be at most, so boxes that stay apart mean that the
        // drawn texts do too.
        EXPECT_NEAR(mark.labelRight - mark.labelLeft,
                    textWidthAtMost(lineMarkLabel(mark.line), font), 1e-9);
        EXPECT_GE(mark.labelLeft, 0);
        EXPECT_LE(mark.labelRight, plot.width);
        EXPECT_TRUE(mark.labelLeft > mark.x || mark.labelRight < mark.x) << "beside its mark";
        // Marks are stored from left to right, so comparing each with the one before it is enough
        // to show that no two labels overlap.
        if (i > 0) {
            EXPECT_GT(mark.labelLeft, plot.lineMarks[i - 1].labelRight);
            EXPECT_GT(mark.line, plot.lineMarks[i - 1].line);
        }
    }
}

// The time axis's labels: none over another, all inside the picture.
void expectTimeLabelsApartAndInside(const TimelinePlot& plot) {
    const double font = plot.scaled(timelineAxisTextPx);
    // Below zero, so that a first label starting exactly at the edge passes the strict comparison.
    double lastRight = -1;
    for (const TimelinePlot::Tick& tick : plot.timeTicks) {
        if (tick.label.empty()) continue;
        SCOPED_TRACE(tick.label);
        const double half = textWidthAtMost(tick.label, font) / 2;
        EXPECT_GE(tick.labelAt - half, 0);
        EXPECT_LE(tick.labelAt + half, plot.width);
        EXPECT_GT(tick.labelAt - half, lastRight);
        lastRight = tick.labelAt + half;
    }
}

TEST_F(Plot, LabelsNeverOverlapAndStayInsideThePicture) {
    // Both results are named because the cases hold them by reference, and the 900-line run is
    // played once for all its layouts.
    const DryRunResult big = played(manyLines(900, "1"));
    const DryRunResult endsShort = played("dwell 10\n1000\ndwell 0.1\n2000\n");
    struct Case {
        const char* what;
        const DryRunResult& result;
        double width;
        TimelineView view;
    };
    // A view is the start and the end in milliseconds and the window's text height. Start and end
    // of 0 show the whole run, and an empty view is laid out as a file. The zoomed case shows
    // about 16.5 s of a run of 900 s.
    const Case cases[] = {
        {"file", big, 1000, {}},
        {"narrow file", big, 300, {}},
        {"window", big, 800, {0, 0, 15}},
        {"narrow window", big, 200, {0, 0, 13}},
        {"zoomed window", big, 640, {123456, 140000, 13}},
        {"the last line at the end, file", endsShort, 1000, {}},
        {"the last line at the end, window", endsShort, 500, {0, 0, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimelinePlot plot = plotTimeline(c.result, c.width, 400, c.view);
        // Without any marks the loop over them would pass having checked nothing.
        ASSERT_FALSE(plot.lineMarks.empty());
        expectLineLabelsApartAndInside(plot);
        expectTimeLabelsApartAndInside(plot);
        EXPECT_GE(plot.timeTicks.size(), 2u);
    }
}

// In the window the plot ends a text's height from the picture's edge.
TEST_F(Plot, ALineThatBeginsAtTheEndIsLabelledLeftOfItsMark) {
    const TimelinePlot plot =
        plotTimeline(played("dwell 10\n1000\ndwell 0.1\n2000\n"), 500, 300, TimelineView{0, 0, 14});
    ASSERT_EQ(plot.lineMarks.size(), 2u);
    EXPECT_GT(plot.lineMarks[0].labelLeft, plot.lineMarks[0].x);
    const TimelinePlot::LineMark& last = plot.lineMarks[1];
    EXPECT_EQ(last.line, 4u);
    // This guards the case itself: if the label fitted on the right, its place on the left would
    // no longer prove that the layout avoids the edge.
    EXPECT_GT(last.x + textWidthAtMost("line 4", plot.scaled(timelineLineMarkTextPx)), plot.width)
        << "right of its mark it would be cut";
    EXPECT_LT(last.labelRight, last.x);
}

// In the window the axis ends a text's height from the edge: the last time's label moves in.
TEST_F(Plot, TheLastTimeLabelMovesInsideThePicture) {
    const TimelinePlot plot =
        plotTimeline(played("dwell 10\n100\n1000\n5000\n300\n"), 600, 300, TimelineView{0, 0, 14});
    ASSERT_EQ(plot.spanMs, 40000);
    ASSERT_FALSE(plot.timeTicks.empty());
    const TimelinePlot::Tick& last = plot.timeTicks.back();
    EXPECT_EQ(last.label, "0:00:40");
    EXPECT_DOUBLE_EQ(last.at, plot.right);
    // The label alone moves, and only until its right end touches the picture's edge; the tick
    // stays on the end of the axis.
    EXPECT_LT(last.labelAt, last.at);
    EXPECT_DOUBLE_EQ(last.labelAt + textWidthAtMost(last.label, 14) / 2, plot.width);
    expectTimeLabelsApartAndInside(plot);
}

// The window's frequency labels end left of the plot and begin inside the picture, however
// wide the largest decade's label.
TEST_F(Plot, TheWindowKeepsRoomForTheFrequencyLabels) {
    const TimelinePlot plot =
        plotTimeline(played("dwell 1\n1\n50000000\n"), 600, 300, TimelineView{0, 0, 16});
    ASSERT_EQ(plot.frequencyTicks.back().label, "100 MHz");
    for (const TimelinePlot::Tick& tick : plot.frequencyTicks) {
        SCOPED_TRACE(tick.label);
        // A label ends 6 scaled units left of the axis, so what remains of the left margin must
        // hold its whole width.
        EXPECT_GE(plot.left - plot.scaled(6) - textWidthAtMost(tick.label, 16), 0);
    }
}

TEST_F(Plot, CaptionNamesTheGeneratorTheTimeAndWhatIsLeftOut) {
    ensureToolkit();
    DryRunLimits limits;
    // The sweep has 50 steps of 1 s, of which 10 are kept. The exact time still counts all 50,
    // while the axis ends with the last step kept.
    limits.keptRows = 10;
    const DryRunResult result = dryRun("dwell 1\nsweep 1 50 1\n", generator(3, 0, 1), limits);
    const TimelinePlot plot = plotTimeline(result);
    EXPECT_EQ(plot.caption,
              (std::vector<std::string>{"Dry run on an R2-C (model 3, crystal 0, clock 1)",
                                        "exact time 0h0m50s (50000 ms)",
                                        "showing the first 10 of 50 steps"}));
    EXPECT_EQ(plot.spanMs, 10000) << "the axis covers the steps kept";
}

// A file of a stretch of the run says which stretch it shows.
TEST_F(Plot, AFileOfAStretchNamesItInTheCaption) {
    const DryRunResult result = played("dwell 10\n100\n1000\n5000\n300\n");
    struct Case {
        TimelineView view;
        std::int64_t fromMs;
        std::int64_t spanMs;
        const char* timeLine;
    };
    // Each case gives the view, then the start and span it must lead to. An end at 2500 ms is no
    // whole second, and then both ends are written with milliseconds.
    const Case cases[] = {
        {{}, 0, 40000, "exact time 0h0m40s (40000 ms)"},
        {{10000, 20000, 0},
         10000,
         10000,
         "exact time 0h0m40s (40000 ms); showing 0:00:10 to 0:00:20"},
        {{0, 2500, 0},
         0,
         2500,
         "exact time 0h0m40s (40000 ms); showing 0:00:00.000 to 0:00:02.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLine);
        const TimelinePlot plot = plotTimeline(result, 1000, 560, c.view);
        EXPECT_EQ(plot.fromMs, c.fromMs);
        EXPECT_EQ(plot.spanMs, c.spanMs);
        ASSERT_EQ(plot.caption.size(), 2u);
        EXPECT_EQ(plot.caption[1], c.timeLine);
    }
}

TEST_F(Plot, EmptyRunStillHasAxes) {
    const TimelinePlot plot = plotTimeline(played(""));
    EXPECT_TRUE(plot.lines.empty());
    // A span of 1 ms instead of 0 leaves the time axis a length to scale by.
    EXPECT_EQ(plot.spanMs, 1);
    EXPECT_FALSE(plot.timeTicks.empty());
    EXPECT_FALSE(plot.frequencyTicks.empty());
}

}  // namespace
