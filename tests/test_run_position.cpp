// One source of time: where a run stands in program time, from its events. It starts with the
// run pass whatever the program shows, moves on through every status text, stands still while
// paused, stays at a held step's end, and jumps to the next step at Skip.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PlayerRig.h"
#include "ToolkitInit.h"
#include "timeline/DryRun.h"
#include "timeline/RunPosition.h"

namespace {

FakeClock* wallClock = nullptr;
std::int64_t fakeWallMs() {
    return wallClock->nowMs();
}

// A run on the rig with a position following it, read at chosen wall times.
struct FollowedRun {
    PlayerRig rig;
    RunPosition position{fakeWallMs};
    std::vector<std::optional<std::int64_t>> readings;

    FollowedRun() {
        wallClock = &rig.clock;
        rig.events.add(&position);
    }
    void run(const std::string& program, std::initializer_list<std::int64_t> atMs,
             const PlayerRig::Setup& setup = nullptr) {
        rig.run(program, [&](PlayControls& controls, FakeClock& clock) {
            for (std::int64_t ms : atMs)
                clock.at(ms, [this] { readings.push_back(position.positionMs()); });
            if (setup) setup(controls, clock);
        });
    }
};

// The window's cursor and time left once started only on the status "running", which a
// program beginning with print never shows; and a `print stopped` froze them.
TEST(RunPosition, FollowsAProgramWhoseStatusIsItsOwnText) {
    FollowedRun run;
    run.run("print hello\ndwell 1\n1000\nprint stopped\n2000\n3000\n", {501, 1501, 2501});
    EXPECT_EQ(run.readings, (std::vector<std::optional<std::int64_t>>{500, 1500, 2500}));
    EXPECT_EQ(run.position.positionMs(), 3000);
    EXPECT_FALSE(run.position.running());
    EXPECT_EQ(run.position.endReason(), EndReason::finished);
}

// Two 30 s steps, Skip after 3 s: 57 s were left before, 30 s right after.
TEST(RunPosition, SkipMovesItToTheNextStep) {
    FollowedRun run;
    run.run("dwell 30\n100\n200\n", {3001, 3002, 4001},
            [](PlayControls& controls, FakeClock& clock) {
                clock.at(3001, [&controls] { controls.setSkip(true); });
            });
    // The second step begins at once, at 30 s of program time.
    EXPECT_EQ(run.readings, (std::vector<std::optional<std::int64_t>>{3000, 30001, 31000}));
}

TEST(RunPosition, PauseStopsItAndHoldKeepsItAtTheStepsEnd) {
    FollowedRun run;
    run.run("dwell 10\n100\n200\n", {3001, 5001, 8001, 15001, 19001},
            [](PlayControls& controls, FakeClock& clock) {
                clock.at(2001, [&controls] { controls.setPause(true); });
                clock.at(6001, [&controls] { controls.setPause(false); });
                clock.at(7001, [&controls] { controls.setHold(true); });
                clock.at(18001, [&controls] { controls.setHold(false); });
            });
    // Paused 2 s to 6 s; held from 7 s: the step ends at 14 s on the wall, the hold at 18 s.
    EXPECT_EQ(run.readings,
              (std::vector<std::optional<std::int64_t>>{2000, 2000, 4000, 10000, 11000}));
}

TEST(RunPosition, NoneBeforeTheRunPassAndStopFreezesIt) {
    FollowedRun run;
    EXPECT_FALSE(run.position.positionMs().has_value());
    run.run("dwell 10\n100\n", {}, [](PlayControls& controls, FakeClock& clock) {
        clock.at(4001, [&controls] { controls.stop(); });
    });
    EXPECT_EQ(run.position.positionMs(), 4000);
    EXPECT_EQ(run.position.endReason(), EndReason::stopped);
}

// While a pause statement plays, its line is marked, not the line before it.
TEST(PauseStatement, MarksItsLine) {
    PlayerRig rig;
    rig.run("dwell 1\n1000\npause 2\n2000\n");
    const std::vector<std::pair<long, long>> marks = rig.target.selections();
    const std::pair<long, long> pauseLine{13, 20};  // "pause 2" ends before its line feed
    EXPECT_NE(std::find(marks.begin(), marks.end(), pauseLine), marks.end());
}

}  // namespace

// A run from a start point stands nowhere until its first step, then at that step's place on
// the schedule: the cursor and the time left carry on from there, never from 0.
TEST(RunPosition, ARunFromAStartPointStandsAtItsFirstStep) {
    // Read right after the position has taken each event in.
    struct Probe : RunEvents {
        const RunPosition* position = nullptr;
        std::vector<std::optional<std::int64_t>> atPass, atStep;
        bool inPass = false;  // the start state plays a step of its own before
        void passBegins(const Program&) override {
            inPass = true;
            atPass.push_back(position->positionMs());
        }
        void stepBegan(const StepBegan&) override {
            if (inPass) atStep.push_back(position->positionMs());
        }
    };
    ensureToolkit();
    const std::string program = "dwell 1\n100\n200\n300\n400\n";
    const DryRunResult whole = dryRun(program, GeneratorModel());
    ASSERT_EQ(whole.rows.size(), 4u);
    for (const StartPoint& start : {StartPoint(), StartPoint::at(2500), StartPoint::fromLine(5)}) {
        FollowedRun run;
        Probe probe;
        probe.position = &run.position;
        run.rig.events.add(&probe);
        run.rig.start = start;
        run.run(program, {});
        const std::size_t first = start.fromTop()                        ? 0
                                  : start.kind == StartPoint::Kind::line ? 3
                                                                         : 2;
        EXPECT_EQ(probe.atPass, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
        ASSERT_FALSE(probe.atStep.empty());
        EXPECT_EQ(probe.atStep.front(), whole.rows[first].startMs) << first;
        EXPECT_EQ(probe.atStep.size(), whole.rows.size() - first);
    }
}
