#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineHarness.h"

namespace {

using Label = DisplayTarget::Label;

sim::Model model(int code, int crystal = 1, int clock = 0) {
    return sim::Model{code, crystal, clock};
}

// The bytes one engine operation sends, on an identified engine of the given model.
struct Operation {
    explicit Operation(sim::Model generatorModel) : harness(generatorModel) {}

    std::string sends(const std::function<void(FGen&)>& operation) {
        if (!harness.started()) return "simulator did not start: " + harness.startError();
        if (!engine) engine = harness.makeEngine();
        harness.clearReceived();
        harness.target().clear();
        operation(*engine);
        return sim::hex(harness.drain());
    }

    EngineHarness harness;
    std::unique_ptr<FGen> engine;
};

struct ByteCase {
    const char* name;
    sim::Model generator;
    std::function<void(FGen&)> operation;
    const char* bytes;
};

class CommandBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(CommandBytes, AreExactlyTheProtocolBytes) {
    Operation op(GetParam().generator);
    EXPECT_EQ(op.sends(GetParam().operation), GetParam().bytes);
}

auto duty(int channel, double value, bool convert) {
    return [=](FGen& g) { FGenTestPeer::setDuty(g, channel, value, convert); };
}
auto offsetPercent(double value) {
    return [=](FGen& g) { FGenTestPeer::setOffset(g, value, true); };
}
auto offsetRaw(double value) {
    return [=](FGen& g) { FGenTestPeer::setOffset(g, value, false); };
}
auto single(double freq) {
    return [=](FGen& g) { FGenTestPeer::runSingle(g, freq, 1); };
}
auto singleOnB(double freq) {
    return [=](FGen& g) {
        FGenTestPeer::progChan(g) = 1;
        FGenTestPeer::runSingle(g, freq, 1);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Duty, CommandBytes,
    ::testing::Values(ByteCase{"bZeroClampsUp", model(1), duty(1, 0, true), "63 01"},
                      ByteCase{"bHalf", model(1), duty(1, 50, false), "63 80"},
                      ByteCase{"bAboveClampsDown", model(4), duty(1, 150, true), "63 FE"},
                      ByteCase{"aLinearLow", model(1), duty(0, 1, true), "43 01"},
                      ByteCase{"aLinearHigh", model(2), duty(0, 99, true), "43 1F"},
                      ByteCase{"aLinearHalf", model(3), duty(0, 50, true), "43 10"},
                      ByteCase{"aLinearUnclamped", model(1), duty(0, 127, false), "43 29"},
                      ByteCase{"aRawOnModelD", model(4), duty(0, 127, false), "43 7F"},
                      ByteCase{"aCosineHalf", model(4), duty(0, 50, true), "43 40"},
                      ByteCase{"aCosine5", model(4), duty(0, 5, true), "43 7B"},
                      ByteCase{"aCosine25", model(4), duty(0, 25, true), "43 6C"},
                      ByteCase{"aCosine75", model(4), duty(0, 75, true), "43 12"},
                      ByteCase{"aCosine95", model(4), duty(0, 95, true), "43 03"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OffsetWaveHeld, CommandBytes,
    ::testing::Values(
        ByteCase{"pct0", model(1), offsetPercent(0), "4F 7F"},
        ByteCase{"pct10", model(1), offsetPercent(10), "4F 72"},
        ByteCase{"pct25", model(1), offsetPercent(25), "4F 5F"},
        ByteCase{"pct49", model(1), offsetPercent(49), "4F 41"},
        ByteCase{"pct50", model(1), offsetPercent(50), "4F 3F"},
        ByteCase{"pct51", model(1), offsetPercent(51), "4F 3E"},
        ByteCase{"pct75", model(1), offsetPercent(75), "4F 20"},
        ByteCase{"pct90", model(1), offsetPercent(90), "4F 0D"},
        ByteCase{"pct100", model(1), offsetPercent(100), "4F 00"},
        ByteCase{"pct150", model(1), offsetPercent(150), "4F C1"},
        ByteCase{"pctMinus10", model(1), offsetPercent(-10), "4F 8C"},
        ByteCase{"raw12_9", model(1), offsetRaw(12.9), "4F 0C"},
        ByteCase{"raw300", model(1), offsetRaw(300), "4F 2C"},
        ByteCase{"waveSquare", model(1), [](FGen& g) { FGenTestPeer::setWave(g, 1, false); },
                 "77 01"},
        ByteCase{"waveSine", model(4), [](FGen& g) { FGenTestPeer::setWave(g, 0, true); }, "77 00"},
        ByteCase{"highB", model(1), [](FGen& g) { FGenTestPeer::chanHigh(g, 1); },
                 "63 01 6E 00 00 00"},
        ByteCase{"highA", model(2), [](FGen& g) { FGenTestPeer::chanHigh(g, 0); },
                 "4E 00 00 00 43 FF"},
        ByteCase{"highAModelD", model(4), [](FGen& g) { FGenTestPeer::chanHigh(g, 0); },
                 "77 01 43 00 4E 4C CC CC CD"},
        ByteCase{"lowNamesA", model(1), [](FGen& g) { FGenTestPeer::chanLow(g, 0); },
                 "63 00 6E 00 00 00"},
        ByteCase{"lowNamesB", model(4), [](FGen& g) { FGenTestPeer::chanLow(g, 1); },
                 "63 00 6E 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TuningWords, CommandBytes,
    ::testing::Values(
        ByteCase{"a1000OnModel1", model(1, 1), single(1000), "4E 00 29 F1"},
        ByteCase{"a7_83OnModel2", model(2, 1), single(7.83), "4E 00 00 54"},
        ByteCase{"aMegahertzOnModelD", model(4, 2), single(1000000), "4E 01 6C 16 C1"},
        ByteCase{"aZeroOnModel3", model(3, 0), single(0), "4E 00 00 00"},
        ByteCase{"aZeroOnModelD", model(4, 0), single(0), "4E 00 00 00 00"},
        ByteCase{"b440Clock0", model(1, 1, 0), singleOnB(440), "6E 00 24 0B"},
        ByteCase{"b50kClock1", model(1, 1, 1), singleOnB(50000), "6E 08 00 00"},
        ByteCase{"b1000Clock2", model(1, 1, 2), singleOnB(1000), "6E 00 2D 0E"},
        // Words too wide for their payload go out as the largest word, not wrapped to 0.
        ByteCase{"a24BitLimit", model(1, 2), single(5625000), "4E FF FF FF"},
        ByteCase{"a32BitLimit", model(4, 0), single(72000000), "4E FF FF FF FF"},
        ByteCase{"aAboveLimitSendsNothing", model(1, 0), single(156250.01), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConstFreq, SetsFrequencyDutyAndWaveOfChannelA) {
    Operation op(model(1, 1));
    EXPECT_EQ(op.sends([](FGen& g) { FGenTestPeer::constFreq(g, 0, 1000, 50); }),
              "4E 00 29 F1 43 10 77 01");
    EXPECT_EQ(op.harness.target().lastValue(Label::chAFreq), "1000.00 HZ");
    EXPECT_EQ(op.harness.target().lastValue(Label::chAWave), "square");
    EXPECT_EQ(op.harness.target().lastValue(Label::chADuty), "50.0");
}

TEST(ConstFreq, StoresChannelBAndCutsItsText) {
    Operation op(model(1, 1, 0));
    EXPECT_EQ(op.sends([](FGen& g) { FGenTestPeer::constFreq(g, 1, 1234.567, 25); }),
              "6E 00 65 23 63 40");
    EXPECT_EQ(FGenTestPeer::bFreq(*op.engine), 1234.567);
    EXPECT_EQ(FGenTestPeer::bDuty(*op.engine), 25);
    EXPECT_EQ(op.harness.target().lastValue(Label::chBFreq), "1234.56 HZ");
}

TEST(ConstFreq, ZeroHoldsTheChannelHigh) {
    Operation op(model(1));
    EXPECT_EQ(op.sends([](FGen& g) { FGenTestPeer::constFreq(g, 1, 0, 50); }), "63 01 6E 00 00 00");
    EXPECT_TRUE(op.harness.target().allLabels(Label::chBFreq).empty());
}

TEST(ConstFreq, ModelDShowsFiftyMegahertzInFull) {
    Operation op(model(4, 2));
    EXPECT_EQ(op.sends([](FGen& g) { FGenTestPeer::constFreq(g, 0, 50000000, 50); }),
              "4E 47 1C 71 C7 43 40 77 01");
    EXPECT_EQ(op.harness.target().lastValue(Label::chAFreq), "50000000.00 HZ");
}

TEST(ChannelA, HeldHighOnModelDKeepsItsFixedWord) {
    Operation op(model(4));
    op.sends([](FGen& g) { FGenTestPeer::chanHigh(g, 0); });
    EXPECT_EQ(FGenTestPeer::N(*op.engine), 0x4CCCCCCDu);
    EXPECT_EQ(op.harness.target().lastValue(Label::chADuty), " ");
}

TEST(ChannelB, DutyIsClampedAndShownAsRequested) {
    Operation op(model(1));
    op.sends([](FGen& g) { FGenTestPeer::setDuty(g, 1, 0, true); });
    EXPECT_DOUBLE_EQ(FGenTestPeer::bDuty(*op.engine), 0.39);
    EXPECT_EQ(op.harness.target().lastValue(Label::chBDuty), "0.0");
    op.sends([](FGen& g) { FGenTestPeer::setDuty(g, 1, 150, true); });
    EXPECT_DOUBLE_EQ(FGenTestPeer::bDuty(*op.engine), 99.6);
    op.sends([](FGen& g) { FGenTestPeer::setDuty(g, 1, 50, false); });
    EXPECT_TRUE(op.harness.target().allLabels(Label::chBDuty).empty());
}

TEST(ChannelB, HeldHighForgetsItsFrequency) {
    Operation op(model(1));
    op.sends([](FGen& g) {
        FGenTestPeer::constFreq(g, 1, 100, 50);
        FGenTestPeer::chanHigh(g, 1);
    });
    EXPECT_EQ(FGenTestPeer::bFreq(*op.engine), 0);
}

TEST(RunSingle, GateChannelFollowsBeforeTheProgramChannel) {
    Operation op(model(1, 1, 0));
    const std::string bytes = op.sends([](FGen& g) {
        FGenTestPeer::vGateM(g) = 2;
        FGenTestPeer::vGateB(g) = 10;
        FGenTestPeer::vGateDuty(g) = 50;
        FGenTestPeer::runSingle(g, 100, 1000);
    });
    EXPECT_EQ(bytes, "6E 00 11 34 63 80 4E 00 04 32");
    EXPECT_EQ(op.harness.target().lastValue(Label::chBFreq), "210.00 HZ");
}

TEST(RunSingle, ProgramChannelBKeepsItsFrequencyAndWord) {
    Operation op(model(1, 1, 0));
    op.sends([](FGen& g) {
        FGenTestPeer::progChan(g) = 1;
        FGenTestPeer::runSingle(g, 440, 1);
    });
    EXPECT_EQ(FGenTestPeer::bFreq(*op.engine), 440);
    EXPECT_EQ(FGenTestPeer::N(*op.engine), 9227u);
}

TEST(RunSingle, DwellBelow300IsFastStepping) {
    Operation op(model(1));
    op.sends([](FGen& g) { FGenTestPeer::runSingle(g, 1234.567, 299); });
    EXPECT_EQ(op.harness.target().lastValue(Label::chAFreq), "fast changing");
    op.sends([](FGen& g) { FGenTestPeer::runSingle(g, 1234.567, 300); });
    EXPECT_EQ(op.harness.target().lastValue(Label::chAFreq), "1234.57 HZ");
}

TEST(RunSingle, NegativeDwellCountsPeriods) {
    Operation op(model(1));
    op.sends([](FGen& g) {
        FGenTestPeer::runSingle(g, 2.5, -5);
        EXPECT_EQ(FGenTestPeer::elapsedTime(g), 2000);
        FGenTestPeer::runSingle(g, 0, -5);
        EXPECT_EQ(FGenTestPeer::elapsedTime(g), 2001);
        FGenTestPeer::runSingle(g, 1000, -1);
        EXPECT_EQ(FGenTestPeer::elapsedTime(g), 2002);
    });
}

TEST(RunSingle, StoppedEngineSendsNothing) {
    Operation op(model(1));
    EXPECT_EQ(op.sends([](FGen& g) {
        g.done = true;
        EXPECT_TRUE(FGenTestPeer::runSingle(g, 1000, 1000));
    }),
              "");
}

struct Limits {
    sim::Model generator;
    double maxA;
    double unitsPerHzA;
    double unitsPerHzB;
};

class Identification : public ::testing::TestWithParam<Limits> {};

TEST_P(Identification, DerivesClocksAndLimits) {
    EngineHarness harness(GetParam().generator);
    ASSERT_TRUE(harness.started()) << harness.startError();
    auto engine = harness.makeEngine();
    EXPECT_DOUBLE_EQ(FGenTestPeer::maxFreq(*engine, 0), GetParam().maxA);
    EXPECT_DOUBLE_EQ(FGenTestPeer::maxFreq(*engine, 1), 50000);
    EXPECT_NEAR(FGenTestPeer::Nwx(*engine), GetParam().unitsPerHzA, 1e-7);
    EXPECT_NEAR(FGenTestPeer::nwx(*engine), GetParam().unitsPerHzB, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Models, Identification,
                         ::testing::Values(Limits{model(1, 0, 0), 156250, 107.3741824, 20.97152},
                                           Limits{model(2, 1, 1), 1562500, 10.73741824, 10.48576},
                                           Limits{model(3, 2, 2), 5625000, 2.98261617, 11.534336},
                                           Limits{model(4, 2, 0), 72000000, 23.86092942, 20.97152},
                                           Limits{model(4, 1, 0), 72000000, 85.89934592,
                                                  20.97152}));

TEST(Identification, SilentGeneratorMeansModelDAndOneNotice) {
    EngineHarness harness(model(1), /*silent=*/true);
    ASSERT_TRUE(harness.started()) << harness.startError();
    auto engine = harness.makeEngine();
    EXPECT_EQ(FGenTestPeer::device(*engine), 4);
    EXPECT_DOUBLE_EQ(FGenTestPeer::maxFreq(*engine, 0), 72000000);
    EXPECT_DOUBLE_EQ(FGenTestPeer::Nw(*engine), 4294967296.0);
    EXPECT_NEAR(FGenTestPeer::sinTable(*engine, 64), -0.0123682, 1e-7);
    EXPECT_EQ(FGenTestPeer::sinTable(*engine, 0), 1.0);
    EXPECT_EQ(FGenTestPeer::sinTable(*engine, 127), -1.0);
    EXPECT_FALSE(FGenTestPeer::setXtal(*engine));
}

TEST(Identification, ScaleFollowsAGeneratorThatAnswersOnlyLater) {
    // Built while nothing answers (model code 4 assumed), run after a model 1 answered: its
    // 24-bit words must use the 2^29 full scale, not the 2^32 one assumed before.
    EngineHarness harness(model(1, 1));
    ASSERT_TRUE(harness.started()) << harness.startError();
    const std::string port = harness.link().port;
    harness.link().setPort("/dev/null/none");
    auto engine = harness.makeEngine();
    ASSERT_EQ(FGenTestPeer::device(*engine), 4);
    harness.link().setPort(port.c_str());
    EXPECT_TRUE(FGenTestPeer::setXtal(*engine));
    EXPECT_DOUBLE_EQ(FGenTestPeer::Nw(*engine), 536870912.0);
    EXPECT_DOUBLE_EQ(FGenTestPeer::maxFreq(*engine, 0), 1562500);
}

}  // namespace
