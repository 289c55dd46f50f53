// The Timeline page's parts that need no window: the run's stopwatch, the readings off a dry
// run, the dry-run worker and the picture files.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "look/ColourContrast.h"
#include "timeline/DryRun.h"
#include "timeline/TimelineText.h"
#include "timelineview/DryRunWorker.h"
#include "timelineview/TimelineColours.h"
#include "timelineview/TimelineExport.h"
#include "timelineview/TimelineKeys.h"
#include "timelineview/TimelineReading.h"

namespace {

// Builds a result by hand, without playing a program, from pairs of length and line. The rows lie
// end to end: {{1000, 2}, {0, 3}, {2000, 5}} gives starts at 0, 1000 and 1000 and a total of 3000.
// Just the times, lines and counts are filled in; the rest keeps its defaults.
DryRunResult rowsOf(std::initializer_list<std::pair<std::int64_t, std::uint32_t>> lengthsAndLines) {
    DryRunResult result;
    for (const auto& [length, line] : lengthsAndLines) {
        TimelineRow row;
        // The total so far is this row's start, so it must be read before the row's own length is
        // added below.
        row.startMs = result.totalMs;
        row.lengthMs = length;
        row.line = line;
        result.rows.push_back(row);
        result.totalMs += length;
        ++result.rowCount;
    }
    return result;
}

// The time left is the total less the time played: 150000 - 78000 = 72000 ms, which reads 0h1m12s.
// How a run ends decides the wording around that number.
TEST(TimelineReading, TimeLeftInEachEnding) {
    DryRunResult result;
    result.totalMs = 150000;
    EXPECT_EQ(timeLeftLine(result, 78000), "exact time left 0h1m12s");
    EXPECT_EQ(timeLeftLine(result, 0), "exact time left 0h2m30s");
    // Played longer than the total, the time left stops at zero and does not turn negative.
    EXPECT_EQ(timeLeftLine(result, 200000), "exact time left 0h0m0s");
    // An endless run has no time left to count, so the text carries no number although totalMs is
    // still set.
    result.ending = DryRunResult::Ending::endless;
    EXPECT_EQ(timeLeftLine(result, 78000), "exact time left: endless");
    // A cut result knows just part of the run, so 150000 - 30000 = 120000 ms is a lower bound and
    // the text says "more than".
    result.ending = DryRunResult::Ending::cut;
    EXPECT_EQ(timeLeftLine(result, 30000), "exact time left: more than 0h2m0s");
}

TEST(TimelineReading, RowAtFindsTheStepPlayingAtAMoment) {
    // A row without time (line 3) never plays: at 1000 the next one does.
    const DryRunResult result = rowsOf({{1000, 2}, {0, 3}, {2000, 5}});
    struct Case {
        std::int64_t ms;
        std::optional<std::uint32_t> line;
    };
    for (const Case& c : {Case{-1, std::nullopt}, Case{0, 2u}, Case{999, 2u}, Case{1000, 5u},
                          Case{1001, 5u}, Case{3000, 5u}, Case{3001, std::nullopt}}) {
        const std::optional<TimelineRow> row = rowAt(result, c.ms);
        ASSERT_EQ(row.has_value(), c.line.has_value()) << c.ms;
        if (row) {
            EXPECT_EQ(row->line, *c.line) << c.ms;
        }
    }
    EXPECT_FALSE(rowAt(DryRunResult(), 0).has_value());
}

// Goes from a moment to its x and back, and must land within a millisecond of where it began.
TEST(TimelineReading, TimeAtIsTheInverseOfThePlotsX) {
    const TimelinePlot plot = plotTimeline(rowsOf({{4000, 1}, {6000, 2}}), 800, 400);
    for (std::int64_t ms : {std::int64_t{0}, std::int64_t{2500}, std::int64_t{9999}}) {
        // The nudge of 0.01 pixel keeps a rounding error from putting the x of moment 0 left of
        // the plot, where there is no time. The last moment tried is 9999, not 10000, so that the
        // nudge does not pass the right edge either.
        const std::optional<std::int64_t> back = timeAt(plot, plot.xOf(ms) + 0.01);
        ASSERT_TRUE(back.has_value()) << ms;
        EXPECT_NEAR(static_cast<double>(*back), static_cast<double>(ms), 1.0);
    }
    // The margins around the plot have no time: a pixel outside either edge gives no value and is
    // not clamped to the nearest moment.
    EXPECT_FALSE(timeAt(plot, plot.left - 1).has_value());
    EXPECT_FALSE(timeAt(plot, plot.right + 1).has_value());
}

TEST(TimelineReading, TimeAtOnAZoomedPlotCountsFromItsStart) {
    const DryRunResult result = rowsOf({{4000, 1}, {6000, 2}});
    // The view runs from 2000 to 6000, so the plot spans 4000 ms, with its left edge at 2000 and
    // not at the run's start. A view given to the plot also sets the text size and drops the
    // caption.
    const TimelinePlot plot = plotTimeline(result, 800, 400, TimelineView{2000, 6000, 12});
    EXPECT_EQ(plot.fromMs, 2000);
    EXPECT_EQ(plot.spanMs, 4000);
    EXPECT_EQ(timeAt(plot, plot.left), 2000);
    // A missing value becomes 0 here, far from 6000, so that it fails the check instead of being
    // read from an empty optional.
    EXPECT_NEAR(static_cast<double>(timeAt(plot, plot.right).value_or(0)), 6000, 1.0);
    EXPECT_EQ(plot.textPx, 12);
    EXPECT_TRUE(plot.caption.empty());
    // The file's plot keeps its caption and the whole run.
    const TimelinePlot file = plotTimeline(result, 800, 400);
    EXPECT_EQ(file.fromMs, 0);
    EXPECT_EQ(file.spanMs, 10000);
    EXPECT_FALSE(file.caption.empty());
}

TEST(TimelineReading, HoverTellsTheMomentBothChannelsAndTheLine) {
    const DryRunResult result = dryRun("dwell 1\n1000\n2000\n", GeneratorModel::widest());
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {500, "0:00:00.500  A 1000 Hz  B off  line 2"},
        {1250, "0:00:01.250  A 2000 Hz  B off  line 3"},
        {5000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(hoverText(result, c.ms), c.text) << c.ms;
}

// The factor multiplies the width shown, and the moment given keeps its relative place in the
// window. Both functions take the run's span because their results must not leave it.
TEST(TimelineReading, ZoomKeepsTheMomentUnderThePointerAndPanStaysWithinTheRun) {
    const std::int64_t span = 10000;
    struct Case {
        const char* what;
        TimeWindow result;
        TimeWindow expected;
    };
    const TimeWindow whole{0, span};
    const TimeWindow middle{2500, 7500};
    // The narrowest window is 10 ms. Half a millisecond (5000 * 0.0001) is widened to that, and
    // 3000, a tenth of the way into 2500 to 7500, stays a tenth of the way in: 2999 to 3009.
    // Panning keeps the width, so a move past an end stops with the window against that end.
    const Case cases[] = {
        {"closer at the middle", zoomed(whole, 0.5, 5000, span), middle},
        {"closer at the start", zoomed(whole, 0.5, 0, span), {0, 5000}},
        {"closer at the end", zoomed(whole, 0.5, span, span), {5000, 10000}},
        {"farther than the run", zoomed(middle, 4, 5000, span), whole},
        {"no closer than the narrowest", zoomed(middle, 0.0001, 3000, span), {2999, 3009}},
        {"later", panned(middle, 1000, span), {3500, 8500}},
        {"past the end", panned(middle, 9000, span), {5000, 10000}},
        {"before the start", panned(middle, -9000, span), {0, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.fromMs, c.expected.fromMs);
        EXPECT_EQ(c.result.toMs, c.expected.toMs);
    }
}

// The window keeps its width and moves no farther than it must to take the moment in.
TEST(TimelineReading, TheViewFollowsAMomentOutOfIt) {
    const std::int64_t span = 10000;
    struct Case {
        const char* what;
        TimeWindow window;
        std::int64_t ms;
        TimeWindow expected;
    };
    // Both edges count as inside, so 4000 moves nothing and 4100 moves the window by 100. For
    // 12000, past the run, the window stops at the run's last 2000 ms. A window of {0, 0} stands
    // for the whole run and is returned as it is, since nothing can be out of its view.
    const Case cases[] = {
        {"inside", {2000, 4000}, 3000, {2000, 4000}},
        {"at the edge", {2000, 4000}, 4000, {2000, 4000}},
        {"later", {2000, 4000}, 4100, {2100, 4100}},
        {"earlier", {2000, 4000}, 500, {500, 2500}},
        {"past the run", {2000, 4000}, 12000, {8000, 10000}},
        {"the whole run", {0, 0}, 7000, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeWindow kept = keptInView(c.window, c.ms, span);
        EXPECT_EQ(kept.fromMs, c.expected.fromMs);
        EXPECT_EQ(kept.toMs, c.expected.toMs);
    }
}

// Both searches are strict: a moment that is itself a step's start finds the neighbouring step and
// not itself, so repeated key presses keep moving.
TEST(TimelineReading, StepStartsBeforeAndAfterAMoment) {
    // A row without time (line 3) is no step to go to.
    const DryRunResult result = rowsOf({{1000, 2}, {0, 3}, {2000, 5}, {500, 6}});
    struct Case {
        std::int64_t ms;
        std::optional<std::int64_t> next;
        std::optional<std::int64_t> previous;
    };
    // The steps start at 0, 1000 and 3000. From 3000 on there is no next one, because the run's
    // end at 3500 is not the start of a step. From 2999 the previous start is 1000, that of the
    // step playing then.
    const Case cases[] = {
        {0, 1000, std::nullopt},
        {500, 1000, 0},
        {1000, 3000, 0},
        {2999, 3000, 1000},
        {3000, std::nullopt, 1000},
        {3500, std::nullopt, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(nextStepStart(result, c.ms), c.next);
        EXPECT_EQ(previousStepStart(result, c.ms), c.previous);
    }
}

// A key is asked about twice, once as it goes down and once as a character. The value none lets it
// pass on, while swallowed takes it without doing anything.
TEST(TimelineKeys, EachKeyAndWhatItDoes) {
    using K = TimelineKey;
    struct Case {
        int code;
        int modifiers;
        K down;   // as the key is pressed
        K typed;  // as the character it types
    };
    // A key that acts as it goes down is swallowed as a character, so that it neither acts twice
    // nor types anything. Plus, equals, minus and 0 on the main keys act as characters instead,
    // since what a key types depends on the layout and on Shift.
    const Case cases[] = {
        {WXK_LEFT, wxMOD_NONE, K::back, K::swallowed},
        {WXK_RIGHT, wxMOD_NONE, K::on, K::swallowed},
        {WXK_NUMPAD_RIGHT, wxMOD_NONE, K::on, K::swallowed},
        {WXK_LEFT, wxMOD_CONTROL, K::stepBack, K::none},
        {WXK_RIGHT, wxMOD_CONTROL, K::stepOn, K::none},
        {WXK_LEFT, wxMOD_SHIFT, K::none, K::swallowed},
        {WXK_PAGEUP, wxMOD_NONE, K::pageBack, K::swallowed},
        {WXK_PAGEDOWN, wxMOD_NONE, K::pageOn, K::swallowed},
        {WXK_HOME, wxMOD_NONE, K::start, K::swallowed},
        {WXK_END, wxMOD_NONE, K::end, K::swallowed},
        {WXK_NUMPAD_ADD, wxMOD_NONE, K::closer, K::swallowed},
        {WXK_NUMPAD_SUBTRACT, wxMOD_NONE, K::farther, K::swallowed},
        {WXK_NUMPAD0, wxMOD_NONE, K::wholeRun, K::swallowed},
        {WXK_MENU, wxMOD_NONE, K::menu, K::swallowed},
        {WXK_F10, wxMOD_SHIFT, K::menu, K::none},
        {'+', wxMOD_SHIFT, K::none, K::closer},
        {'=', wxMOD_NONE, K::none, K::closer},
        {'-', wxMOD_NONE, K::none, K::farther},
        {'0', wxMOD_NONE, K::none, K::wholeRun},
        {'x', wxMOD_NONE, K::none, K::swallowed},
        {WXK_RETURN, wxMOD_NONE, K::none, K::swallowed},
        {WXK_BACK, wxMOD_NONE, K::none, K::swallowed},
        // The window's own keys pass: its menus', Tab's way through the window, Escape.
        {'0', wxMOD_CONTROL, K::none, K::none},
        {'R', wxMOD_ALT, K::none, K::none},
        {WXK_F1, wxMOD_NONE, K::none, K::none},
        {WXK_F10, wxMOD_NONE, K::none, K::none},
        {WXK_TAB, wxMOD_NONE, K::none, K::none},
        {WXK_TAB, wxMOD_SHIFT, K::none, K::none},
        {WXK_ESCAPE, wxMOD_NONE, K::none, K::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " with " << c.modifiers);
        EXPECT_EQ(timelineKeyDown(c.code, c.modifiers), c.down);
        EXPECT_EQ(timelineChar(c.code, c.modifiers), c.typed);
    }
}

// Collects the worker's results as they come.
struct Deliveries {
    // Guards the outcomes, which the worker's thread adds to while the test's thread reads them.
    // Tests take it too before they look at the list.
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<DryRunWorker::Outcome> outcomes;

    // The function returned keeps a pointer to this object, so the object must outlive the worker.
    // The tests see to that by declaring it before the worker, which is then destroyed first.
    DryRunWorker::Delivery sink() {
        return [this](DryRunWorker::Outcome outcome) {
            std::lock_guard<std::mutex> guard(lock);
            outcomes.push_back(std::move(outcome));
            arrived.notify_all();
        };
    }
    // Waits until the newest outcome is the one with this id, and returns false when the time runs
    // out. An id that another outcome has already followed is not found, so wait for the last
    // request made.
    bool waitFor(std::uint64_t id, int timeoutMs = 20000) {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return !outcomes.empty() && outcomes.back().id == id; });
    }
};

TEST(DryRunWorker, DeliversTheResultWithItsRequest) {
    Deliveries deliveries;
    DryRunWorker worker(deliveries.sink());
    // Two steps of 1.5 s each make the 3000 ms expected below.
    const std::uint64_t id = worker.request("dwell 1.5\n1000\n2000\n", GeneratorModel::widest());
    ASSERT_TRUE(deliveries.waitFor(id));
    std::lock_guard<std::mutex> guard(deliveries.lock);
    ASSERT_EQ(deliveries.outcomes.size(), 1u);
    EXPECT_EQ(deliveries.outcomes[0].program, "dwell 1.5\n1000\n2000\n");
    EXPECT_EQ(deliveries.outcomes[0].result.ending, DryRunResult::Ending::finished);
    EXPECT_EQ(deliveries.outcomes[0].result.totalMs, 3000);
}

// Shows that requests do not queue up: while one result is held, 29 more requests are made and one
// of them is played.
TEST(DryRunWorker, ANewerRequestReplacesAWaitingOneAndComesLast) {
    Deliveries deliveries;
    // The first result is held on the worker's thread until every other request is made.
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool open = false;
    bool held = false;
    DryRunWorker::Delivery sink = deliveries.sink();
    DryRunWorker worker([&](DryRunWorker::Outcome outcome) {
        std::unique_lock<std::mutex> guard(gateLock);
        // Tells the test that the first program has been played and its result is now being
        // delivered.
        held = true;
        gateOpened.notify_all();
        // The wait is bounded, so that a test that fails before opening the gate does not leave
        // the worker's thread stuck. Once the gate is open, later results pass straight through.
        gateOpened.wait_for(guard, std::chrono::seconds(10), [&] { return open; });
        // The gate's lock is released first, so that it is not held while the sink takes the lock
        // of the deliveries.
        guard.unlock();
        sink(std::move(outcome));
    });
    const std::uint64_t first = worker.request("dwell 1\n1000\n", GeneratorModel::widest());
    {
        std::unique_lock<std::mutex> guard(gateLock);
        // Without this wait the first request might still be waiting when the next one comes, and
        // would be replaced by it; then one outcome would arrive instead of two.
        ASSERT_TRUE(gateOpened.wait_for(guard, std::chrono::seconds(10), [&] { return held; }));
    }
    std::uint64_t last = 0;
    // Each program has its own length, from 2 to 30 s, so the total of 30000 ms below proves that
    // the last one was played.
    for (int seconds = 2; seconds <= 30; ++seconds)
        last = worker.request("dwell " + std::to_string(seconds) + "\n1000\n",
                              GeneratorModel::widest());
    {
        std::lock_guard<std::mutex> guard(gateLock);
        // Set under the lock, so that the worker cannot miss the change between testing the flag
        // and going to sleep.
        open = true;
    }
    gateOpened.notify_all();
    ASSERT_TRUE(deliveries.waitFor(last));
    std::lock_guard<std::mutex> guard(deliveries.lock);
    // The first was taken before the others came; of those only the newest was played.
    ASSERT_EQ(deliveries.outcomes.size(), 2u);
    EXPECT_EQ(deliveries.outcomes[0].id, first);
    EXPECT_EQ(deliveries.outcomes[0].result.totalMs, 1000);
    EXPECT_EQ(deliveries.outcomes[1].result.totalMs, 30000);
}

// Destroying the worker waits for the dry run in progress and its delivery, but does not start the
// request still waiting.
TEST(DryRunWorker, EndsWhileADryRunIsInProgress) {
    // Counted on the worker's thread and declared outside the block, so that it can still be read
    // once the worker is gone.
    std::atomic<int> delivered{0};
    DryRunLimits limits;
    limits.maxRows = 2000000;  // a few hundred milliseconds of work
    {
        DryRunWorker worker([&](DryRunWorker::Outcome) { ++delivered; }, limits);
        worker.request("dwell 0.001\nsweep 1 100000000 1\n", GeneratorModel::widest());
        // The second request must come while the first is being played. Made earlier it would
        // replace the first, and the count below would no longer tell the two cases apart.
        ASSERT_TRUE(waitUntil([&] { return worker.playing(); }, std::chrono::seconds(10),
                              [] { std::this_thread::yield(); }));
        worker.request("1000\n", GeneratorModel::widest());
        EXPECT_TRUE(worker.busy());
    }
    // The one in progress finished; the waiting one was dropped.
    EXPECT_EQ(delivered.load(), 1);
}

// Gives each test a directory of its own and the same finished dry run. The program has a pause
// and uses channel B, so that the picture has something to draw in its groups.
class TimelineExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp puts the directory's
        // real name in place of the X's.
        char pattern[] = "/tmp/zelt-timeline-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        result =
            dryRun("dwell 1\n1000\npause 1\nbackfreq b 5 50\n2000\n", GeneratorModel::widest());
        ASSERT_EQ(result.ending, DryRunResult::Ending::finished) << result.report;
    }
    void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    wxString dir;
    DryRunResult result;
};

// Reading the file back with an XML parser is the check that it is well formed. The groups looked
// for must be direct children of the root, as the loop does not go deeper.
TEST_F(TimelineExportTest, SvgIsWellFormedWithBothChannels) {
    wxString problem;
    ASSERT_TRUE(exportTimeline(result, TimelineView(), dir + "/plot.svg", problem)) << problem;
    wxXmlDocument svg;
    ASSERT_TRUE(svg.Load(dir + "/plot.svg"));
    ASSERT_EQ(svg.GetRoot()->GetName(), "svg");
    std::vector<wxString> groups;
    for (wxXmlNode* node = svg.GetRoot()->GetChildren(); node; node = node->GetNext())
        if (node->GetName() == "g") groups.push_back(node->GetAttribute("id"));
    for (const char* id : {"channel-a", "channel-b", "pauses", "time-axis"})
        EXPECT_NE(std::find(groups.begin(), groups.end(), id), groups.end()) << id;
}

TEST_F(TimelineExportTest, PngLoadsAtThePlotsSize) {
    wxString problem;
    // The extension alone picks the format, and its case does not matter: PNG in capitals still
    // gives a PNG file.
    ASSERT_TRUE(exportTimeline(result, TimelineView(), dir + "/plot.PNG", problem)) << problem;
    // Added just when no other code has done so yet. wxImage takes ownership of the handler, so it
    // is not deleted here.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(dir + "/plot.PNG", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 1000);
    EXPECT_EQ(image.GetHeight(), 560);
    // Not a blank page: channel A's blue is somewhere in it.
    bool blue = false;
    for (int y = 0; y < image.GetHeight() && !blue; ++y)
        for (int x = 0; x < image.GetWidth() && !blue; ++x)
            blue = image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 80;
    EXPECT_TRUE(blue);
}

TEST_F(TimelineExportTest, AFileThatCannotBeWrittenSaysWhy) {
    // The folder "missing" is not created, so opening the file fails for either format, and the
    // system's own message must come back in problem.
    for (const char* name : {"/missing/plot.svg", "/missing/plot.png"}) {
        wxString problem;
        EXPECT_FALSE(exportTimeline(result, TimelineView(), dir + name, problem)) << name;
        EXPECT_EQ(problem, "No such file or directory") << name;
    }
}

// The file of a zoomed picture shows the stretch the window showed: its time axis lies within
// it, and its caption names it.
TEST_F(TimelineExportTest, AStretchOfTheRunIsWhatTheFileShows) {
    wxString problem;
    ASSERT_TRUE(exportTimeline(result, TimelineView{1500, 2600}, dir + "/part.svg", problem))
        << problem;
    wxXmlDocument svg;
    ASSERT_TRUE(svg.Load(dir + "/part.svg"));
    std::vector<wxString> times;
    wxString caption;
    for (wxXmlNode* group = svg.GetRoot()->GetChildren(); group; group = group->GetNext()) {
        for (wxXmlNode* text = group->GetChildren(); text; text = text->GetNext()) {
            if (text->GetName() != "text") continue;
            if (group->GetAttribute("id") == "time-axis") times.push_back(text->GetNodeContent());
            // The line break added after each text lets the search below require that the stretch
            // ends its caption line.
            if (group->GetAttribute("id") == "caption") caption += text->GetNodeContent() + "\n";
        }
    }
    EXPECT_NE(caption.Find("; showing 0:00:01.500 to 0:00:02.600\n"), wxNOT_FOUND) << caption;
    // At least two times and the axis title, so that the loop below has something to check.
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(times.back(), "time (h:mm:ss)");
    // The title comes last in the group and is no time, so it is taken off before the rest are
    // read as numbers.
    times.pop_back();
    for (const wxString& time : times) {
        SCOPED_TRACE(time);
        // The seconds alone are compared, 01.500 out of 0:00:01.500. That is enough because the
        // whole stretch lies within the first minute.
        const wxString seconds = time.AfterLast(':');
        double value = 0;
        // Reads the point as the decimal sign whatever the locale.
        ASSERT_TRUE(seconds.ToCDouble(&value));
        EXPECT_GE(value, 1.5);
        EXPECT_LE(value, 2.6);
    }
}

// The folder and just the last extension are dropped, so steps.v2.frq keeps its .v2. A program
// without a name gives plain timeline.svg.
TEST(TimelineExport, ThePictureIsNamedAfterTheProgram) {
    EXPECT_EQ(pictureNameFor("demo.frq"), "demo-timeline.svg");
    EXPECT_EQ(pictureNameFor("/home/me/steps.v2.frq"), "steps.v2-timeline.svg");
    EXPECT_EQ(pictureNameFor("noext"), "noext-timeline.svg");
    EXPECT_EQ(pictureNameFor(""), "timeline.svg");
}

TEST(TimelineExport, ANameWithoutExtensionBecomesSvg) {
    EXPECT_EQ(withPictureExtension("/tmp/plot"), "/tmp/plot.svg");
    EXPECT_EQ(withPictureExtension("/tmp/plot.png"), "/tmp/plot.png");
    // A dot in a folder's name is not an extension, so .svg is still added to the file's name.
    EXPECT_EQ(withPictureExtension("/tmp/a.b/plot"), "/tmp/a.b/plot.svg");
}

}  // namespace

// The window's picture follows the theme: in a dark or high-contrast one its texts, channels and
// cursor read on the background and over the pauses, and the grid still shows.
TEST(TimelineColoursTest, TheScreenPictureIsLegibleInLightDarkAndHighContrastThemes) {
    // The navy theme has just two different colours among its six, which is the hard case: the two
    // channels must still come out different from each other.
    const std::pair<const char*, SystemPalette> themes[] = {
        {"light",
         {*wxWHITE, *wxBLACK, wxColour(239, 239, 239), *wxBLACK, wxColour(53, 132, 228), *wxWHITE}},
        {"dark",
         {wxColour(45, 45, 45), wxColour(238, 238, 236), wxColour(53, 53, 53),
          wxColour(238, 238, 236), wxColour(21, 83, 158), *wxWHITE}},
        {"high-contrast dark",
         {*wxBLACK, *wxWHITE, *wxBLACK, *wxWHITE, wxColour(255, 255, 0), *wxBLACK}},
        {"navy",
         {wxColour(0, 0, 96), wxColour(255, 255, 160), wxColour(0, 0, 96), wxColour(255, 255, 160),
          wxColour(255, 255, 160), wxColour(0, 0, 96)}},
    };
    for (const auto& [name, palette] : themes) {
        SCOPED_TRACE(name);
        const TimelineColours c = TimelineColours::forScreen(palette);
        EXPECT_EQ(c.background, palette.window);
        EXPECT_GE(contrastRatio(c.text, c.background), timelineTextContrast);
        EXPECT_GE(contrastRatio(c.lineMarkText, c.background), timelineTextContrast);
        for (const wxColour& line : {c.channels[0], c.channels[1], c.cursor, c.focus}) {
            EXPECT_GE(contrastRatio(line, c.background), timelineLineContrast);
            // The lines also run across the grey of the pauses, so contrast with the background
            // alone is not enough.
            EXPECT_GE(contrastRatio(line, c.pauseFill), timelineLineContrast);
        }
        EXPECT_NE(c.channels[0], c.channels[1]);
        EXPECT_GT(contrastRatio(c.majorGrid, c.background),
                  contrastRatio(c.minorGrid, c.background));
        // A ratio of 1.0 means equal brightness, so anything above it can be told from the
        // background. The grid and the pauses need no more than that, while texts and lines have
        // minimums of their own.
        EXPECT_GT(contrastRatio(c.minorGrid, c.background), 1.0);
        EXPECT_GT(contrastRatio(c.pauseFill, c.background), 1.0);
        // 170 of 255 is two thirds opaque, so the picture under the veil still shows through.
        EXPECT_EQ(c.staleVeil.Alpha(), 170);
    }
}

// A PNG file is the SVG file's picture: white, with the SVG file's colours, whatever the theme.
TEST(TimelineColoursTest, FilesKeepTheSvgColours) {
    const TimelineColours c = TimelineColours::forFiles();
    EXPECT_EQ(c.background, *wxWHITE);
    EXPECT_EQ(c.text, *wxBLACK);
    EXPECT_EQ(c.channels[0].GetAsString(wxC2S_HTML_SYNTAX).Lower(), "#1f5fb4");
    EXPECT_EQ(c.channels[1].GetAsString(wxC2S_HTML_SYNTAX).Lower(), "#c8321e");
    EXPECT_EQ(c.pauseFill.GetAsString(wxC2S_HTML_SYNTAX).Lower(), "#d8d8d8");
    EXPECT_EQ(c.majorGrid.GetAsString(wxC2S_HTML_SYNTAX).Lower(), "#bbbbbb");
}
