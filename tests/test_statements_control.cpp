// repeat, end repeat, label and goto across the check pass and the run pass.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "StatementTestKit.h"

namespace {

using kit::Step;

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\n";
    return text;
}

using kit::FaultCase;
using ControlFaults = kit::CheckPassFaults;

TEST_P(ControlFaults, CheckPassReportsTheFault) {
    kit::expectCheckFault(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    All, ControlFaults,
    ::testing::Values(
        FaultCase{"repeat", "repeat:syntax error"},
        FaultCase{"repeat twice", "repeat:syntax error"},
        FaultCase{"repeat 0", "repeat:invalid number"},
        FaultCase{"repeat 0.5", "repeat:invalid number"},
        FaultCase{repeated("repeat 2", 26), "repeat:too many levels", 26, "repeat 2"},
        FaultCase{"end", "end:syntax error"},
        FaultCase{"repeat 2\nend loop", "end:syntax error", 2, "end loop"},
        FaultCase{"repeat 2\nend repeat,1000", "end:syntax error", 2, "end repeat,1000"},
        FaultCase{"end repeat", "end:missing repeat"},
        FaultCase{"repeat 2\nend repeat\nend repeat", "end:missing repeat", 3, "end repeat"},
        FaultCase{"label", "label:syntax error"}, FaultCase{"goto", "goto:syntax error"}));

class ControlAccepted : public ::testing::TestWithParam<std::string> {};

TEST_P(ControlAccepted, CheckPassSucceeds) {
    kit::CheckPass check(GetParam());
    EXPECT_TRUE(check.passed) << check.errorText();
}

INSTANTIATE_TEST_SUITE_P(All, ControlAccepted,
                         ::testing::Values(repeated("repeat 2", 25) + repeated("end repeat", 25),
                                           "goto nowhere", "repeat 2.7\nend repeat",
                                           "repeat 2\nrepeat 3", "label x\nlabel x"));

struct EstimateCase {
    const char* program;
    bool estimate;
};

class ControlEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(ControlEstimate, LoopsAndJumpsLeaveNoEstimate) {
    kit::CheckPass check(GetParam().program);
    ASSERT_TRUE(check.passed) << check.errorText();
    EXPECT_EQ(check.result.hasEstimate, GetParam().estimate);
}

INSTANTIATE_TEST_SUITE_P(All, ControlEstimate,
                         ::testing::Values(EstimateCase{"repeat 2\n1000\nlabel x", true},
                                           EstimateCase{"repeat 2\n1000\nend repeat", false},
                                           EstimateCase{"label x\ngoto x", false},
                                           EstimateCase{"goto nowhere", false}));

TEST(ControlCheckPass, LeavesUnclosedRepeatsAndTheLastLabelBehind) {
    kit::CheckPass check("repeat 2\nlabel Top\nrepeat 3\nrepeat 4\nend repeat\nlabel top");
    ASSERT_TRUE(check.passed) << check.errorText();
    EXPECT_EQ(check.state().repeats.size(), 2u);
    EXPECT_EQ(check.program.labelLine("top"), 5);
}

// Model code 1 with the 50 MHz crystal.
const sim::Model kModel{1, 1, 0};

struct FlowCase {
    const char* name;
    const char* program;
    std::vector<double> frequencies;  // each played for one second
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.program;
}

class ControlFlowRun : public ::testing::TestWithParam<FlowCase> {};

TEST_P(ControlFlowRun, PlaysInThisOrder) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const std::string program = std::string("dwell 1\n") + GetParam().program;
    const kit::PlayedRun played = kit::playOnChannelA(harness, program, kModel);
    EXPECT_TRUE(kit::reportedNoFault(played.result)) << played.result.errorText;
    std::vector<Step> expected;
    for (double hz : GetParam().frequencies) expected.push_back({hz, 1000});
    kit::expectSteps(played.steps, expected, kModel);
}

INSTANTIATE_TEST_SUITE_P(
    Repeat, ControlFlowRun,
    ::testing::Values(
        // The rest of the repeat line runs once; the rest of the end line after every pass.
        FlowCase{
            "restOfLines", "repeat 2 500\n1000\nend repeat 2000", {500, 1000, 2000, 1000, 2000}},
        FlowCase{"countTruncated", "repeat 2.7\n100\nend repeat", {100, 100}},
        FlowCase{"once", "repeat 1\n100\nend repeat\n200", {100, 200}},
        FlowCase{"nested",
                 "repeat 2\nrepeat 3\n100\nend repeat\n200\nend repeat",
                 {100, 100, 100, 200, 100, 100, 100, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Goto, ControlFlowRun,
    ::testing::Values(
        FlowCase{"restOfLineFirst", "goto skip 300\n100\nlabel skip\n200", {300, 200}},
        FlowCase{"lastLabelWins", "goto x\n100\nlabel x\n200\nlabel x\n300", {300}},
        FlowCase{"caseInsensitive", "goto TOP\n100\nLabel Top\n200", {200}},
        // The inner entry the goto leaves behind is what the next end repeat acts on.
        FlowCase{"leavesABlock",
                 "repeat 2\nrepeat 5\n100\ngoto out\nend repeat\nlabel out\n200\nend repeat",
                 {100, 200, 100, 200, 100, 200, 100, 200, 100, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlFlowRun, EndlessLoopPlaysUntilStop) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const kit::PlayedRun played = kit::playOnChannelA(
        harness, "dwell 5s\nlabel top\nrepeat 2\n1000\nend repeat 2000\ngoto top", kModel,
        [](PlayControls& engine, FakeClock& clock) {
            clock.at(27500, [&engine] { engine.stop(); });
        });
    ASSERT_EQ(played.steps.size(), 6u);
    kit::expectSteps({played.steps.begin(), played.steps.begin() + 5},
                     {{1000, 5000}, {2000, 5000}, {1000, 5000}, {2000, 5000}, {1000, 5000}},
                     kModel);
    EXPECT_NEAR(played.steps[5].hz, 2000, 0.05);
    EXPECT_FALSE(kit::programPart(played.result.sent, kModel).empty());
}

// Faults that only the run pass finds; the line is counted in the program as written.
class ControlRunFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ControlRunFaults, RunPassFailsAfterTheStartAndRests) {
    const FaultCase& c = GetParam();
    kit::CheckPass check(c.program);
    EXPECT_TRUE(check.passed) << check.errorText();

    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const std::string program = "dwell 1\n100\n" + c.program;
    const RunResult result = harness.run(program);
    EXPECT_EQ(result.errorText, kit::report(c.fault, c.line + 2, c.lineText));
    // Played up to the fault, then the resting sequence.
    EXPECT_EQ(sim::hex(kit::programPart(result.sent, kModel)), sim::hex(kit::freqA(100, kModel)));
}

INSTANTIATE_TEST_SUITE_P(
    All, ControlRunFaults,
    ::testing::Values(FaultCase{"goto nowhere", "label does not exist"},
                      // The check pass leaves 13 entries; the run pass adds 12 more.
                      FaultCase{repeated("repeat 2", 13), "repeat:too many levels", 13,
                                "repeat 2"}));

TEST(ControlRunFaults, TwelveUnclosedRepeatsStillRun) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run(repeated("repeat 2", 12) + "dwell 1\n100");
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_EQ(sim::hex(kit::programPart(result.sent, kModel)), sim::hex(kit::freqA(100, kModel)));
}

// A stretch without waits that the check lets through (it ends, after four billion passes).
const char* const spin = "repeat 4000000000\nend repeat";

TEST(ControlTightLoop, RestsAMillisecondPerThousandJumps) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    // 10000 jumps back without any wait; the start state waits 1 ms.
    const RunResult result = harness.run("repeat 10001\nend repeat");
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_EQ(result.virtualMs, 11);
}

TEST(ControlTightLoop, StopEndsALoopWithoutWaits) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run(spin, [](PlayControls& engine, FakeClock& clock) {
        clock.at(20, [&engine] { engine.stop(); });
    });
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_TRUE(kit::programPart(result.sent, kModel).empty());
}

TEST(ControlTightLoop, StopEndsALoopOnTheSystemClock) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    std::thread stopper;
    const auto begin = std::chrono::steady_clock::now();
    const RunResult result = harness.runWithSystemClock(spin, [&](PlayControls& engine) {
        stopper = std::thread([&engine] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            engine.stop();
        });
    });
    stopper.join();
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    EXPECT_FALSE(result.runningAfter);
}

}  // namespace
