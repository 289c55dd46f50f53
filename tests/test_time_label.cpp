#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CheckMode.h"
#include "LiveRun.h"
#include "PlayerRig.h"
#include "timeline/DryRun.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"
#include "timeline/TimelineText.h"

namespace {

using Label = DisplayTarget::Label;

FakeClock* wallClock = nullptr;
std::int64_t fakeWallMs() {
    return wallClock->nowMs();
}

// "0h0m7s" of the line "exact time 0h0m7s (7005 ms)" that `zelt-run --check` prints; "" when
// the program has no exact time.
std::string checkedExactTime(const std::string& program, const GeneratorModel& model) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) return "(no memory stream)";
    printCheck(dryRun(program, model), out);
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    const std::string head = "exact time ";
    const std::size_t at = text.find("\n" + head);
    if (at == std::string::npos) return "";
    const std::size_t from = at + 1 + head.size();
    const std::size_t end = text.find(' ', from);
    return text.substr(from, end - from);
}

std::string timeLabel(const std::string& total, const std::string& left) {
    std::string column = total;
    column.resize(12, ' ');
    return "Time       total: " + column + " remaining: " + left;
}

// A run on the rig with the window's time views: the position, the Time label, and the
// Timeline's time left, all from one exact time.
struct TimedRun {
    PlayerRig rig;
    RunPosition position{fakeWallMs};
    TimeLabel time{rig.display, position};
    DryRunResult plan;

    explicit TimedRun(const std::string& program) : plan(dryRun(program, GeneratorModel())) {
        wallClock = &rig.clock;
        if (plan.ending == DryRunResult::Ending::finished) time.setTotal(plan.totalMs);
        rig.events.add(&position);
        rig.events.add(&time);
    }
    // The Time label's texts that show a time.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const std::string& text : rig.target.allLabels(Label::timeDisplay))
            if (text.find("total:  ") == std::string::npos) texts.push_back(text);
        return texts;
    }
};

// Pauses, repeats and gotos that end count; the line's time too.
TEST(TimeLabel, ShowsTheExactTimeThatTheCheckPrints) {
    const char* programs[] = {
        "dwell 2\n1000\npause 5\n2000\n",
        "dwell 1\nrepeat 3\n1000\n2000\nend repeat\n",
        "dwell 1\ngoto on\n500\nlabel on\n1000\n2000\n",
        "dwell 0.001\nsweep 1000 2000 1\n",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const std::string exact = checkedExactTime(program, GeneratorModel());
        ASSERT_FALSE(exact.empty());
        TimedRun run(program);
        run.rig.run(program);
        const std::vector<std::string> shown = run.shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), timeLabel(exact, exact));
        for (const std::string& text : shown)
            EXPECT_EQ(text.substr(0, 30), timeLabel(exact, "").substr(0, 30)) << text;
        EXPECT_EQ(run.rig.target.lastLabel(Label::timeDisplay), timeLabel(" ", " "))
            << "the end of the run blanks it";
    }
}

TEST(TimeLabel, StaysBlankForAProgramWithoutAnEnd) {
    const std::string program = "dwell 1\nlabel a\n1000\ngoto a\n";
    TimedRun run(program);
    ASSERT_EQ(run.plan.ending, DryRunResult::Ending::endless);
    run.rig.run(program, [&run](PlayControls& controls, FakeClock& clock) {
        clock.at(3500, [&run] { run.time.refresh(); });
        clock.at(5500, [&controls] { controls.stop(); });
    });
    EXPECT_TRUE(run.shown().empty()) << run.shown().front();
}

// What the status bar shows (the Timeline's time left) and the Time label's time left, read at
// the same moments: paused in a step, held past a step's end, and moving.
TEST(TimeLabel, AgreesWithTheTimelineWhilePausedHeldAndPlaying) {
    const std::string program = "dwell 2\n1000\ndwell 20\n2000\n";
    TimedRun run(program);
    std::vector<std::pair<std::string, std::string>> readings;  // label, status bar
    const auto read = [&run, &readings] {
        run.time.refresh();
        const std::string label = run.rig.target.lastLabel(Label::timeDisplay);
        const std::string bar = timeLeftLine(run.plan, *run.position.positionMs());
        readings.emplace_back(label.substr(label.find("remaining: ") + 11),
                              bar.substr(bar.find("left ") + 5));
    };
    run.rig.run(program, [&](PlayControls& controls, FakeClock& clock) {
        clock.at(1500, [&controls] { controls.setPause(true); });
        clock.at(4000, read);  // paused half a second into the first step
        clock.at(4500, [&controls] { controls.setPause(false); });
        clock.at(4600, [&controls] { controls.setHold(true); });
        clock.at(9000, read);  // held at the first step's end
        clock.at(9100, [&controls] { controls.setHold(false); });
        clock.at(15300, read);  // playing the second step
        clock.at(15400, [&controls] { controls.stop(); });
    });
    ASSERT_EQ(readings.size(), 3u);
    for (const auto& [label, bar] : readings) EXPECT_EQ(label, bar);
    EXPECT_EQ(readings[0].first, "0h0m20s");
    EXPECT_EQ(readings[1].first, "0h0m20s");
}

// vpulse 0 0 50 holds channel B high at 0 Hz; its label keeps the 30 Hz it showed. A run that
// starts past the vpulse is told so too, before its first step.
TEST(TimeLabel, AChannelHeldHighIsKnownToTheLiveDisplay) {
    const std::string program =
        "pulse 30 50\ndwell 0.5\n1000\nvpulse 0 0 50\n2000\npulse 40 50\n3000\n";
    const struct {
        const char* why;
        StartPoint start;
        std::vector<bool> heldAtSteps;
    } cases[] = {
        // The start sequence's 0 Hz moment comes first, before channel B is held high.
        {"from the top", StartPoint(), {false, false, true, false}},
        {"from the step after the vpulse", StartPoint::fromLine(5), {true, false}},
    };
    for (const auto& c : cases) {
        PlayerRig rig;
        rig.start = c.start;
        LiveRun live;
        std::vector<bool> heldAtSteps;
        struct AtSteps : RunEvents {
            LiveRun& live;
            std::vector<bool>& held;
            AtSteps(LiveRun& live, std::vector<bool>& held) : live(live), held(held) {}
            void stepBegan(const StepBegan&) override { held.push_back(live.seen().heldHigh[1]); }
        } atSteps(live, heldAtSteps);
        rig.events.add(&live);
        rig.events.add(&atSteps);
        rig.run(program);
        EXPECT_EQ(heldAtSteps, c.heldAtSteps) << c.why;
    }
}

}  // namespace
