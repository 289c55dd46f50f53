// fuzz, converge and sweep: their checks, the walks they play and the time they estimate.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "StatementTestKit.h"

namespace {

using kit::Step;

using kit::FaultCase;
using ShapingFaults = kit::CheckPassFaults;

TEST_P(ShapingFaults, CheckPassReportsTheFault) {
    kit::expectCheckFault(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    All, ShapingFaults,
    ::testing::Values(FaultCase{"fuzz", "fuzz:syntax error"},
                      FaultCase{"fuzz 5", "fuzz:syntax error"},
                      FaultCase{"fuzz x 1", "fuzz:syntax error"},
                      FaultCase{"fuzz % 1", "fuzz:syntax error"},
                      FaultCase{"fuzz 5%% 1", "fuzz:syntax error"},
                      FaultCase{"fuzz 2 5", "fuzz:value out of range"},
                      FaultCase{"fuzz 0 1", "fuzz:value out of range"},
                      // A band must advance: a step of 0 is refused unless fuzz is turned off.
                      FaultCase{"fuzz 5 0", "fuzz:value out of range"},
                      FaultCase{"fuzz 5% 0", "fuzz:value out of range"},
                      FaultCase{"converge", "converge:syntax error"},
                      FaultCase{"converge 3", "converge:syntax error"},
                      FaultCase{"converge 3 1x", "converge:syntax error"},
                      FaultCase{"converge 2 5", "converge:value out of range"},
                      FaultCase{"sweep 1 2", "sweep:syntax error"},
                      FaultCase{"sweep 1 2 x", "sweep:syntax error"},
                      FaultCase{"sweep 100 200 0", "sweep:value out of range"}));

class ShapingAccepted : public ::testing::TestWithParam<const char*> {};

TEST_P(ShapingAccepted, CheckPassSucceeds) {
    kit::CheckPass check(GetParam());
    EXPECT_TRUE(check.passed) << check.errorText();
}

INSTANTIATE_TEST_SUITE_P(Edges, ShapingAccepted,
                         ::testing::Values("fuzz 2% 5", "fuzz 0 0", "fuzz 0% 1", "fuzz 2 4",
                                           "converge 3 0", "converge 0 0", "converge 2% 50",
                                           "sweep 5 5 1", "sweep 0 100000000 1000"));

TEST(ShapingSettings, CheckPassStoresNoShaping) {
    kit::CheckPass check("fuzz 2 1\nconverge 3 2");
    ASSERT_TRUE(check.passed) << check.errorText();
    EXPECT_EQ(check.state().fuzz, 0);
    EXPECT_EQ(check.state().converge, 0);
    EXPECT_EQ(check.state().fuzzStep, 0.1);
    EXPECT_EQ(check.state().convergeStep, 0.1);
}

struct EstimateCase {
    const char* program;
    int totalMs;
};

class ShapingEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(ShapingEstimate, CheckPassSumsTheRunTime) {
    kit::CheckPass check(GetParam().program);
    ASSERT_TRUE(check.passed) << check.errorText();
    EXPECT_EQ(check.result.estimateMs, GetParam().totalMs);
}

INSTANTIATE_TEST_SUITE_P(
    All, ShapingEstimate,
    ::testing::Values(EstimateCase{"dwell 10\nsweep 100 200 10", 110000},
                      EstimateCase{"dwell 10\nsweep 200 100 25", 50000},
                      EstimateCase{"dwell 10\nsweep 1 2 0.3", 43333},
                      EstimateCase{"dwell 10\nfuzz 5% 1\n440", 10000},
                      EstimateCase{"dwell 10\nconverge 3 1\n100\n200", 20000},
                      EstimateCase{"cdwell 5\nsweep 1 2 1", 0},
                      // Beyond 32 bits the estimate stays at its largest value.
                      EstimateCase{"dwell 2147480\nsweep 1 2 0.1", INT_MAX},
                      EstimateCase{"dwell 2147480\nsweep 1 2 0.1\n1000", INT_MAX},
                      EstimateCase{"dwell 1\nsweep 0.000000001 2000000000 0.000000001", INT_MAX}));

// Model code 1 with the 50 MHz crystal: channel A steps of 0.093 Hz.
const sim::Model kModel{1, 1, 0};

struct WalkCase {
    const char* name;
    const char* program;
    std::vector<Step> steps;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.program;
}

class ShapingWalks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ShapingWalks, PlaysTheseFrequenciesForTheseDwells) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const kit::PlayedRun played = kit::playOnChannelA(harness, GetParam().program, kModel);
    EXPECT_TRUE(kit::reportedNoFault(played.result)) << played.result.errorText;
    kit::expectSteps(played.steps, GetParam().steps, kModel);
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, ShapingWalks,
    ::testing::Values(
        WalkCase{"hertz", "dwell 10\nfuzz 2 0.5\n100", kit::evenSteps(98, 102, 0.5, 1250)},
        WalkCase{"percent", "dwell 90\nfuzz 5% 1\n440", kit::evenSteps(418, 462, 1, 2045)},
        WalkCase{"bandStartsAtZero", "dwell 10\nfuzz 20 1\n10", kit::evenSteps(0, 30, 1, 333)},
        WalkCase{"replacesConverge", "dwell 6\nconverge 3 1\nfuzz 1 0.5\n100",
                 kit::evenSteps(99, 101, 0.5, 1500)},
        WalkCase{"periods", "cdwell 100\nfuzz 1 1\n100", {{99, 505}, {100, 500}, {101, 495}}},
        // Narrower than a step: the one frequency of the band fills the dwell.
        WalkCase{"narrowBand", "dwell 5\nfuzz 5% 1\n5", {{4.75, 5000}}},
        WalkCase{"thenPlain",
                 "dwell 4\nfuzz 1 1\n100\nfuzz 0 0\n200",
                 {{99, 2000}, {100, 2000}, {101, 2000}, {200, 4000}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Converge, ShapingWalks,
    ::testing::Values(
        WalkCase{"hertz",
                 "dwell 7\nconverge 3 1\n100",
                 {{97, 1000},
                  {103, 1000},
                  {98, 1000},
                  {102, 1000},
                  {99, 1000},
                  {101, 1000},
                  {100, 1000}}},
        WalkCase{"percent",
                 "dwell 9\nconverge 10% 5\n200",
                 {{180, 1000},
                  {220, 1000},
                  {185, 1000},
                  {215, 1000},
                  {190, 1000},
                  {210, 1000},
                  {195, 1000},
                  {205, 1000},
                  {200, 1000}}},
        // The steps at -10 and -5 Hz are skipped without waiting.
        WalkCase{
            "negativeStepsSkipped",
            "dwell 9\nconverge 20 5\n10",
            {{30, 1000}, {25, 1000}, {0, 1000}, {20, 1000}, {5, 1000}, {15, 1000}, {10, 1000}}},
        WalkCase{"fuzzOffKeepsConverge",
                 "dwell 3\nconverge 1 1\nfuzz 0 0\n100",
                 {{99, 1000}, {101, 1000}, {100, 1000}}},
        WalkCase{"replacesFuzz",
                 "dwell 3\nfuzz 1 1\nconverge 1 1\n100",
                 {{99, 1000}, {101, 1000}, {100, 1000}}},
        WalkCase{"offKeepsFuzz",
                 "dwell 4\nfuzz 1 1\nconverge 0 0\n100",
                 {{99, 2000}, {100, 2000}, {101, 2000}}},
        WalkCase{"zeroStep", "dwell 5\nconverge 3 0\n100", {{100, 5000}}},
        WalkCase{"lessThanHalfAStep", "dwell 5\nconverge 10% 5\n20", {{20, 5000}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Sweep, ShapingWalks,
    ::testing::Values(
        WalkCase{"up", "dwell 10\nsweep 100 200 10", kit::evenSteps(100, 200, 10, 10000)},
        WalkCase{"down", "dwell 10\nsweep 200 100 25", kit::evenSteps(200, 100, 25, 10000)},
        WalkCase{"decimalStepReachesEnd", "dwell 1\nsweep 1 2 0.1",
                 kit::evenSteps(1, 2, 0.1, 1000)},
        WalkCase{"decimalStepDown", "dwell 1\nsweep 2 1 0.1", kit::evenSteps(2, 1, 0.1, 1000)},
        WalkCase{"single", "dwell 1\nsweep 5 5 1", {{5, 1000}}},
        WalkCase{"ignoresFuzz",
                 "dwell 1\nfuzz 1 1\nsweep 10 30 10",
                 {{10, 1000}, {20, 1000}, {30, 1000}}},
        // Above channel A's limit of 1562500 Hz the steps are skipped.
        WalkCase{"aboveLimitSkipped",
                 "dwell 1\nsweep 1561000 1563000 1000",
                 {{1561000, 1000}, {1562000, 1000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Steps far below the precision of the frequency must not stall a walk.
class StalledSteps : public ::testing::TestWithParam<WalkCase> {};

TEST_P(StalledSteps, WalkEndsAfterTheStepThatCannotAdvance) {
    const sim::Model model{4, 2, 0};  // channel A up to 72 MHz
    EngineHarness harness(model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const kit::PlayedRun played = kit::playOnChannelA(
        harness, GetParam().program, model,
        [](PlayControls&, FakeClock& clock) { clock.setLimitUs(std::int64_t{60} * 1000000); });
    kit::expectSteps(played.steps, GetParam().steps, model);
}

INSTANTIATE_TEST_SUITE_P(
    All, StalledSteps,
    ::testing::Values(
        WalkCase{"fuzz", "dwell 1\nfuzz 0.000000001 0.000000001\n70000000", {{70000000, 1000}}},
        WalkCase{"sweepUp", "dwell 1\nsweep 70000000 70000001 0.000000001", {{70000000, 1000}}},
        WalkCase{"sweepDown", "dwell 1\nsweep 70000001 70000000 0.000000001", {{70000001, 1000}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapingDisplay, WalksAndSweepsEndWithABlankFrequency) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const kit::PlayedRun played = kit::playOnChannelA(
        harness, "dwell 1\nfuzz 1 1\n100\nfuzz 0 0\nsweep 200 300 100\n400", kModel);
    std::vector<std::string> shown;
    for (const auto& stamp : played.labels) {
        if (kit::endsWithHz(stamp.value) || !shown.empty()) shown.push_back(stamp.value);
    }
    // The end of the pass blanks the field, and the resting state empties it.
    const std::vector<std::string> expected = {"99.00 HZ",  "100.00 HZ", "101.00 HZ", " ",
                                               "200.00 HZ", "300.00 HZ", " ",         "400.00 HZ",
                                               " ",         ""};
    EXPECT_EQ(shown, expected);
}

TEST(ShapingStop, StopEndsAWalkWithoutItsClosingFrequency) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const kit::PlayedRun played =
        kit::playOnChannelA(harness, "dwell 7\nconverge 3 1\n100\n200", kModel,
                            [](PlayControls& engine, FakeClock& clock) {
                                clock.at(2500, [&engine] { engine.stop(); });
                            });
    ASSERT_EQ(played.steps.size(), 3u);
    kit::expectSteps({played.steps[0], played.steps[1]}, {{97, 1000}, {103, 1000}}, kModel);
    EXPECT_NEAR(played.steps[2].hz, 98, 0.05);
    // The wait notices the stop within a few milliseconds.
    EXPECT_GE(played.steps[2].dwellMs, 490);
    EXPECT_LT(played.steps[2].dwellMs, 600);
    const kit::Bytes& sent = played.result.sent;
    const kit::Bytes rest = kit::restingSequence();
    ASSERT_GE(sent.size(), rest.size());
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), sent.end() - static_cast<long>(rest.size())));
}

}  // namespace
