// Sweeps that pass over a stretch beyond the channel's limit: where they come back in range,
// bit for bit, and that getting there takes no time worth speaking of.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "OfflineEngine.h"
#include "StatementTestKit.h"
#include "engine/Check.h"
#include "engine/SweepSteps.h"
#include "language/Parse.h"

namespace {

// The loop the skipping replaces: one addition per step.
double stepByStep(double x, double delta, double limit) {
    while (x > limit) {
        const double next = x + delta;
        if (next == x) return x;
        x = next;
    }
    return x;
}

struct SkipCase {
    const char* name;
    double start;
    double step;
    double limit;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstStepInRange : public ::testing::TestWithParam<SkipCase> {};

TEST_P(FirstStepInRange, IsWhereAddingStepByStepArrives) {
    const SkipCase& c = GetParam();
    const double expected = stepByStep(c.start, -c.step, c.limit);
    const double skipped = firstStepAtOrBelow(c.start, -c.step, c.limit);
    EXPECT_EQ(std::signbit(skipped), std::signbit(expected));
    EXPECT_EQ(skipped, expected) << std::hexfloat << skipped << " instead of " << expected;
}

// Spacing of the doubles from 2^e up to 2^(e+1).
double spacing(int e) {
    return std::ldexp(1.0, e - 52);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstStepInRange,
    ::testing::Values(SkipCase{"decimalStepIntoRange", 72100000.05, 0.1, 72000000.0},
                      SkipCase{"landsOnTheLimit", 1000010.0, 1.0, 1000000.0},
                      SkipCase{"alreadyInRange", 5.0, 1.0, 72000000.0},
                      SkipCase{"oneStepAbove", 72000000.1, 0.1, 72000000.0},
                      SkipCase{"acrossOneBinade", 3000000.0, 0.7, 1000000.0},
                      SkipCase{"acrossElevenBinades", 1000000.0, 0.37, 1000.0},
                      SkipCase{"coarseStep", 1.0e9, 12345.678, 50000.0},
                      SkipCase{"stepWiderThanTheRange", 72000005.0, 1.0e8, 72000000.0},
                      // A step of one and a half spacings rounds to one or two of them, by parity.
                      SkipCase{"tieFromEvenStart", std::ldexp(1.0, 40) + 2000000 * spacing(40),
                               1.5 * spacing(40), std::ldexp(1.0, 40) - 1000 * spacing(39)},
                      SkipCase{"tieFromOddStart", std::ldexp(1.0, 40) + 2000001 * spacing(40),
                               1.5 * spacing(40), std::ldexp(1.0, 40) - 1000 * spacing(39)},
                      SkipCase{"tieTwoAndAHalf", std::ldexp(1.0, 30) + 3000001 * spacing(30),
                               2.5 * spacing(30), std::ldexp(1.0, 30) - 1000 * spacing(29)},
                      // Half a spacing: odd values move once, even ones stay put.
                      SkipCase{"halfSpacingStallsAfterOneStep",
                               std::ldexp(1.0, 40) + 7 * spacing(40), 0.5 * spacing(40), 1.0},
                      SkipCase{"stepLostInPrecision", 6.0e13, 1.0e-6, 72000000.0},
                      SkipCase{"justBelowABinade", std::ldexp(1.0, 26) + 0.25, 0.1,
                               std::ldexp(1.0, 26) - 5},
                      SkipCase{"limitOnABinadeEdge", 80000000.0, 0.3, std::ldexp(1.0, 26)}),
    [](const auto& info) { return std::string(info.param.name); });

// Many sweeps of every kind of step against the loop, each a few hundred thousand steps long.
TEST(FirstStepInRangeRandom, AgreesWithTheLoopBitForBit) {
    std::mt19937_64 random(20240521);
    std::uniform_int_distribution<int> exponent(10, 45);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    std::uniform_int_distribution<long> count(1, 200000);
    std::uniform_int_distribution<int> multiple(1, 40);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int round = 0; round < 300; ++round) {
        const int e = exponent(random);
        // Half of the limits sit just below a power of two, so the sweep crosses into its binade.
        const double limit = round % 2 == 0 ? std::ldexp(unit(random), e)
                                            : std::ldexp(1.0, e) - multiple(random) * spacing(e);
        double step = 0;
        switch (kind(random)) {
            case 0:
                step = multiple(random) * spacing(e);
                break;  // whole spacings
            case 1:
                step = (multiple(random) + 0.5) * spacing(e);
                break;  // ties
            case 2:
                step = unit(random) * multiple(random) * spacing(e);
                break;
            default:
                step = std::ldexp(unit(random), e - 20);
                break;  // decimal-looking
        }
        const double start = limit + static_cast<double>(count(random)) * step;
        const double expected = stepByStep(start, -step, limit);
        const double skipped = firstStepAtOrBelow(start, -step, limit);
        ASSERT_EQ(skipped, expected) << std::hexfloat << "start " << start << " step " << step
                                     << " limit " << limit << " round " << round;
    }
}

// The frequencies the sweep played before it skipped anything: every sum, in order, those in
// range only.
std::vector<double> playedStepByStep(double start, double end, double step, double limit) {
    std::vector<double> played;
    const bool upwards = end >= start;
    const double delta = upwards ? step : -step;
    for (double x = start; upwards ? x <= end + 0.001 : x >= end - 0.001; x += delta) {
        if (x >= 0 && x <= limit) played.push_back(x);
        if (x + delta == x) break;
    }
    return played;
}

struct SweepCase {
    const char* name;
    double start;
    double end;
    double step;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class SweepOutOfRange : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepOutOfRange, SendsTheFrequenciesOfTheStepByStepSweep) {
    const SweepCase& c = GetParam();
    const sim::Model model{4, 2, 0};  // channel A up to 72 MHz
    EngineHarness harness(model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const std::string program =
        "dwell 0.001\nsweep " + number(c.start) + " " + number(c.end) + " " + number(c.step);
    const RunResult result = harness.run(program);
    ASSERT_TRUE(kit::reportedNoFault(result)) << result.errorText;

    std::vector<std::uint64_t> sent;
    for (const sim::Command& command : sim::decodeAll(result.sent, model)) {
        if (command.kind == sim::Command::Kind::freqA) sent.push_back(command.value);
    }
    ASSERT_FALSE(sent.empty());
    sent.erase(sent.begin());  // the start state's 0 Hz

    std::vector<std::uint64_t> expected;
    for (double hz : playedStepByStep(c.start, c.end, c.step, 72000000.0)) {
        expected.push_back(kit::tuningWord(hz, kit::factorA(model)));
    }
    EXPECT_EQ(sent, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepOutOfRange,
    ::testing::Values(SweepCase{"downIntoRange", 72100000.05, 71999999.0, 0.1},
                      SweepCase{"downWithAnOddStep", 75000000.3, 71999990.5, 0.37},
                      SweepCase{"downAcrossABinade", 140000000.0, 71999950.0, 7.3},
                      SweepCase{"upOutOfRange", 71999998.0, 72100000.0, 0.3},
                      SweepCase{"entirelyAbove", 80000000.0, 75000000.0, 1.0},
                      SweepCase{"upEntirelyAbove", 75000000.0, 80000000.0, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A convergence walk's frequencies in range, from step `first` on, one step at a time.
std::vector<double> convergePlayed(double low, double high, double step, long long count,
                                   double limit, long long first) {
    std::vector<double> played;
    double previousLow = first > 0 ? low + static_cast<double>(first - 1) * step : NAN;
    for (long long i = first; i < count; ++i) {
        const double lowStep = low + static_cast<double>(i) * step;
        if (lowStep == previousLow) break;
        previousLow = lowStep;
        const double highStep = high - static_cast<double>(i) * step;
        if (lowStep >= 0 && lowStep <= limit) played.push_back(lowStep);
        if (highStep >= 0 && highStep <= limit) played.push_back(highStep);
    }
    return played;
}

struct ConvergeCase {
    const char* name;
    double f;
    double t;
    double step;
    double limit;
};

void PrintTo(const ConvergeCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvergeStart : public ::testing::TestWithParam<ConvergeCase> {};

TEST_P(ConvergeStart, SkipsOnlyStepsThatPlayNothing) {
    const ConvergeCase& c = GetParam();
    const double low = c.f - c.t;
    const double high = c.f + c.t;
    const long long count = static_cast<long long>(std::min(c.t / c.step + 0.5, 2147483647.0));
    const long long first = firstConvergeStepInRange(low, high, c.step, count, c.limit);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, count);
    const std::vector<double> expected = convergePlayed(low, high, c.step, count, c.limit, 0);
    EXPECT_EQ(convergePlayed(low, high, c.step, count, c.limit, first), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvergeStart,
    ::testing::Values(
        ConvergeCase{"inRangeFromTheStart", 1000, 100, 1, 72000000},
        ConvergeCase{"highSideComesIn", 1, 1.0e11, 1.0e4, 50000},
        ConvergeCase{"lowSideComesIn", 71999000, 72000000, 7.5, 72000000},
        ConvergeCase{"neverInRange", 1, 1.0e12, 3.3e5, 50000},
        ConvergeCase{"oddStep", 1234.5, 9.9e9, 1234.567, 72000000},
        // Steps within a few spacings of the low side's value: the walk may end early.
        ConvergeCase{"stepNearTheSpacing", 1, 1.0e9 + 0.5, 0.9e-7, 50000},
        ConvergeCase{"stepLostAtOnce", 1, 1.0e15, 0.01, 50000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvergeStartRandom, AgreesWithTheStepByStepWalk) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<long> count(1, 300000);
    for (int round = 0; round < 200; ++round) {
        const double limit = round % 2 == 0 ? 50000.0 : 72000000.0;
        const double f = 1 + unit(random) * (limit - 1);
        const double step =
            std::ldexp(1.0 + unit(random), static_cast<int>(unit(random) * 40) - 10);
        const double t = static_cast<double>(count(random)) * step;
        const double low = f - t;
        const double high = f + t;
        const long long n = static_cast<long long>(std::min(t / step + 0.5, 2147483647.0));
        const long long first = firstConvergeStepInRange(low, high, step, n, limit);
        ASSERT_EQ(convergePlayed(low, high, step, n, limit, first),
                  convergePlayed(low, high, step, n, limit, 0))
            << std::hexfloat << "f " << f << " t " << t << " step " << step;
    }
}

TEST(ConvergeOutOfRange, SendsTheFrequenciesOfTheStepByStepWalk) {
    const sim::Model model{4, 2, 0};
    EngineHarness harness(model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    // Channel B up to 50 kHz: ten million steps on each side, four of them in range.
    const RunResult result = harness.run("program b\nconverge 100000000000 10000\n1");
    ASSERT_TRUE(kit::reportedNoFault(result)) << result.errorText;

    std::vector<std::uint64_t> sent;
    for (const sim::Command& command : sim::decodeAll(result.sent, model)) {
        if (command.kind == sim::Command::Kind::freqB) sent.push_back(command.value);
    }
    std::vector<std::uint64_t> expected;
    const double walked[] = {40001, 30001, 20001, 10001, 1};
    for (double hz : walked) expected.push_back(kit::tuningWord(hz, kit::factorB(model)));
    ASSERT_GE(sent.size(), expected.size());
    // Before the walk: the start state and the switch to channel B; after it, the resting state.
    const auto walk = std::search(sent.begin(), sent.end(), expected.begin(), expected.end());
    EXPECT_NE(walk, sent.end()) << "the walk's frequencies were not sent in a row";
    const std::vector<double> reference =
        convergePlayed(1 - 1.0e11, 1 + 1.0e11, 10000, 10000000, 50000, 0);
    EXPECT_EQ(reference, std::vector<double>(walked, walked + 4));
}

TEST(FuzzBandBeyondTheLimit, PlaysTheStepsInRangeOnly) {
    const sim::Model model{4, 2, 0};
    EngineHarness harness(model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    // A band from 0 to 400 GHz in 10 kHz steps on channel B, which ends at 50 kHz.
    const RunResult result = harness.run("program b\nfuzz 1000000000% 10000\n40000");
    ASSERT_TRUE(kit::reportedNoFault(result)) << result.errorText;

    std::vector<std::uint64_t> sent;
    for (const sim::Command& command : sim::decodeAll(result.sent, model)) {
        if (command.kind == sim::Command::Kind::freqB) sent.push_back(command.value);
    }
    std::vector<std::uint64_t> band;
    for (double hz = 0; hz <= 50000; hz += 10000) {
        band.push_back(kit::tuningWord(hz, kit::factorB(model)));
    }
    EXPECT_NE(std::search(sent.begin(), sent.end(), band.begin(), band.end()), sent.end())
        << "the band's steps in range were not sent in a row";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), band.back()), 1);
}

TEST(ConvergeFromFarAway, EndsAtOnce) {
    OfflineEngine rig("program b\ndwell 1\nconverge 1000000000 1\n1000");
    auto over = std::async(std::launch::async, [&rig] { rig.engine().run(); });
    const bool inTime = over.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!inTime) rig.engine().controls().stop();
    over.get();
    EXPECT_TRUE(inTime) << "the walk spun through its out-of-range steps";
    EXPECT_EQ(rig.target().lastValue(DisplayTarget::Label::status), "stopped");
}

constexpr auto kGenerous = std::chrono::seconds(60);

// Runs the engine's whole run on another thread; stops it if it is not over in a minute.
bool runEndsInTime(OfflineEngine& rig) {
    auto over = std::async(std::launch::async, [&rig] { rig.engine().run(); });
    const bool inTime = over.wait_for(kGenerous) == std::future_status::ready;
    if (!inTime) rig.engine().controls().stop();
    over.get();
    return inTime;
}

TEST(SweepFromFarAbove, PlaysItsFirstStepsInRangeAtOnce) {
    OfflineEngine rig("dwell 1\nsweep 60142949672955 0 .1");
    // The sweep would go on for years; the first four steps (after the start state's 1 ms) are
    // enough.
    rig.clock().at(3500, [&rig] { rig.engine().controls().stop(); });
    ASSERT_TRUE(runEndsInTime(rig)) << "the sweep spun through its out-of-range steps";

    const double first = firstStepAtOrBelow(60142949672955.0, -0.1, 72000000.0);
    ASSERT_LE(first, 72000000.0);
    ASSERT_GT(first, 72000000.0 - 0.1);
    std::vector<std::string> expected;
    double x = first;
    for (int i = 0; i < 4; ++i, x -= 0.1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f HZ", x);
        expected.push_back(text);
    }
    std::vector<std::string> shown;
    for (const std::string& value : rig.target().allValues(DisplayTarget::Label::chAFreq)) {
        if (kit::endsWithHz(value)) shown.push_back(value);
    }
    EXPECT_EQ(shown, expected);
}

TEST(SweepFromFarAbove, CheckPassEndsAtOnceWithAFullEstimate) {
    auto checked = std::async(std::launch::async, [] {
        return checkProgram(parseProgram("sweep 60142949672955 0 .1"), GeneratorModel());
    });
    ASSERT_EQ(checked.wait_for(kGenerous), std::future_status::ready);
    const CheckResult result = checked.get();
    EXPECT_TRUE(result.passed) << result.fault.report;
    EXPECT_TRUE(result.hasEstimate);
    EXPECT_EQ(result.estimateMs, INT_MAX);  // 6e14 steps of 3 minutes saturate the estimate
}

}  // namespace
