// pulse, backfreq, vbackfreq, vgate/vpulse, duty, __duty, vduty, offset and __offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StatementTestKit.h"

namespace {

using kit::Bytes;

using kit::FaultCase;
using ChannelStatementFaults = kit::CheckPassFaults;

TEST_P(ChannelStatementFaults, CheckPassReportsTheFault) {
    kit::expectCheckFault(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Pulse, ChannelStatementFaults,
    ::testing::Values(FaultCase{"pulse", "pulse:syntax error"},
                      FaultCase{"pulse 100", "pulse:syntax error"},
                      FaultCase{"pulse 100,50", "pulse:syntax error"},
                      FaultCase{"pulse 1x 50", "pulse:syntax error"},
                      FaultCase{"pulse 100 100.5", "pulse:value out of range"},
                      // The duty is checked before the frequency.
                      FaultCase{"pulse 99999999 101", "pulse:value out of range"},
                      FaultCase{"pulse 50000.01 50", "pulse:frequency too high"},
                      FaultCase{"program b\npulse 72000001 50", "pulse:frequency too high", 2,
                                "pulse 72000001 50"}));

INSTANTIATE_TEST_SUITE_P(
    Backfreq, ChannelStatementFaults,
    ::testing::Values(FaultCase{"backfreq b 10", "backfreq:syntax error"},
                      FaultCase{"backfreq ab 10 50", "backfreq:syntax error"},
                      FaultCase{"backfreq b ten 50", "backfreq:syntax error"},
                      // The duty is checked before the channel.
                      FaultCase{"backfreq c 10 101", "backfreq:duty out of range"},
                      FaultCase{"backfreq c 10 50", "backfreq:invalid channel"},
                      FaultCase{"backfreq a 10 50", "backfreq:channel is program"},
                      FaultCase{"program b\nbackfreq b 10 50", "backfreq:channel is program", 2,
                                "backfreq b 10 50"}));

INSTANTIATE_TEST_SUITE_P(
    Vbackfreq, ChannelStatementFaults,
    ::testing::Values(FaultCase{"vbackfreq b 1 0", "vbackfreq:syntax error"},
                      FaultCase{"vbackfreq bb 1 0 50", "vbackfreq:syntax error"},
                      FaultCase{"vbackfreq b 1 0 101", "vbackfreq:value out of range"},
                      FaultCase{"vbackfreq x 1 0 50", "vbackfreq:invalid channel"},
                      FaultCase{"vbackfreq a 1 0 50", "vbackfreq:channel is program"},
                      // Duty, channel, program channel, then the frequency.
                      FaultCase{"vbackfreq x 1 0 101", "vbackfreq:value out of range"},
                      FaultCase{"vbackfreq x 0 99999999 50", "vbackfreq:invalid channel"},
                      FaultCase{"vbackfreq a 0 99999999 50", "vbackfreq:channel is program"},
                      FaultCase{"vbackfreq b 0 50000.5 50", "vbackfreq:frequency too high"}));

INSTANTIATE_TEST_SUITE_P(
    Vgate, ChannelStatementFaults,
    ::testing::Values(FaultCase{"vgate 1 2", "vpulse:syntax error"},
                      FaultCase{"vpulse 1 x 50", "vpulse:syntax error"},
                      FaultCase{"vpulse 1 2 101", "vpulse:value out of range"},
                      FaultCase{"vgate 0 1000000 50", "pulse:frequency too high"},
                      FaultCase{"vpulse 0 50001 50", "pulse:frequency too high"}));

INSTANTIATE_TEST_SUITE_P(DutyAndOffset, ChannelStatementFaults,
                         ::testing::Values(FaultCase{"duty", "duty:syntax error"},
                                           FaultCase{"duty 50%", "duty:syntax error"},
                                           FaultCase{"duty 101", "duty:value out of range"},
                                           FaultCase{"__duty", "__duty:syntax error"},
                                           FaultCase{"__duty 1.2.3", "__duty:syntax error"},
                                           FaultCase{"__duty 128", "duty:value out of range"},
                                           FaultCase{"vduty 100 10 200", "vduty:syntax error"},
                                           FaultCase{"vduty 100 10 100 20", "vduty:x1=x2"},
                                           FaultCase{"offset", "offset:syntax error"},
                                           FaultCase{"offset +5", "offset:syntax error"},
                                           FaultCase{"offset --", "offset:syntax error"},
                                           FaultCase{"__offset", "__offset:syntax error"},
                                           FaultCase{"__offset -1", "offset:syntax error"},
                                           FaultCase{"__offset low", "offset:syntax error"}));

class ChannelStatementsAccepted : public ::testing::TestWithParam<const char*> {};

TEST_P(ChannelStatementsAccepted, CheckPassSucceeds) {
    kit::CheckPass check(GetParam());
    EXPECT_TRUE(check.passed) << check.errorText();
}

INSTANTIATE_TEST_SUITE_P(Edges, ChannelStatementsAccepted,
                         ::testing::Values("pulse 0 50", "pulse 50000 100",
                                           "program b\npulse 72000000 0", "backfreq b 10 50",
                                           "backfreq b 900000 50", "program b\nbackfreq a 10 50",
                                           "vbackfreq b 2 900000 50", "vgate 0 50000 50",
                                           "vpulse 3 0 0", "duty 100", "__duty 127",
                                           "vduty 100 10 200 500", "offset 150", "offset -",
                                           "__offset 300", "__offset +", "BACKFREQ B 10 50"));

TEST(ChannelStatementFields, CheckPassSetsGateAndOffsetButNotTheDutyLine) {
    kit::CheckPass check("vgate 2 10 30\noffset 25\nvduty 100 10 200 20\nduty 40");
    ASSERT_TRUE(check.passed) << check.errorText();
    const PlayState& engine = check.state();
    EXPECT_EQ(engine.vGateM, 2);
    EXPECT_EQ(engine.vGateB, 10);
    EXPECT_EQ(engine.vGateDuty, 30);
    EXPECT_EQ(engine.offset, 25);
    EXPECT_EQ(engine.vDutyM, 0);
    EXPECT_EQ(engine.vDutyB, 50);
}

TEST(ChannelStatementFields, RawOffsetSignsAreRawValues) {
    kit::CheckPass minus("__offset -");
    EXPECT_EQ(minus.state().offset, 100);
    kit::CheckPass plus("offset 30\n__offset +");
    EXPECT_EQ(plus.state().offset, 0);
}

// What the generator receives between the start and resting sequences, on model code 1
// with the 50 MHz crystal and the 800 kHz channel B clock.
struct BytesCase {
    const char* name;
    const char* program;
    Bytes expected;
};

const sim::Model kModel{1, 1, 0};

void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << c.program;
}

class ChannelStatementBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ChannelStatementBytes, RunPassSends) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run(GetParam().program);
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_EQ(sim::hex(kit::programPart(result.sent, kModel)), sim::hex(GetParam().expected));
}

using namespace kit;

INSTANTIATE_TEST_SUITE_P(
    Background, ChannelStatementBytes,
    ::testing::Values(
        BytesCase{"backfreq", "backfreq b 10 25", join({freqB(10, kModel), dutyB(0x40)})},
        BytesCase{"pulseZeroHoldsHigh", "pulse 0 50", holdBHigh()},
        BytesCase{"pulse", "pulse 440 30", join({freqB(440, kModel), dutyB(0x4D)})},
        BytesCase{"pulseOnChannelA", "program b\npulse 1000 50",
                  join({dutyB(0x80), freqA(0, kModel), dutyA(0xFF), freqA(1000, kModel),
                        dutyA(0x10), wave(1)})},
        BytesCase{"vgateFollows", "dwell 1\nvgate 2 0 50\n1000",
                  join({freqB(2000, kModel), dutyB(0x80), freqA(1000, kModel)})},
        BytesCase{"vgateCappedAtLimit", "dwell 1\nvgate 100 0 50\n1000",
                  join({freqB(50000, kModel), dutyB(0x80), freqA(1000, kModel)})},
        BytesCase{"vbackfreqFollows", "dwell 1\nvbackfreq b 0.5 10 25\n1000",
                  join({freqB(510, kModel), dutyB(0x40), freqA(1000, kModel)})},
        BytesCase{"vgateFlat", "vpulse 0 100 30", join({freqB(100, kModel), dutyB(0x4D)})},
        BytesCase{"vbackfreqFlatZero", "vbackfreq b 0 0 50", holdBHigh()},
        BytesCase{"vgateOnChannelA", "program b\ndwell 1\nvgate 10 0 50\n100",
                  join({dutyB(0x80), freqA(0, kModel), dutyA(0xFF), freqA(1000, kModel),
                        dutyA(0x10), wave(1), freqB(100, kModel)})}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Duty, ChannelStatementBytes,
    ::testing::Values(BytesCase{"duty", "duty 25", dutyA(8)},
                      BytesCase{"vdutyFollows", "dwell 1\nvduty 100 10 200 20\n150",
                                join({dutyA(5), freqA(150, kModel)})},
                      BytesCase{"vdutyFlatSetAtOnce", "vduty 100 20 200 20", dutyA(6)},
                      BytesCase{"rawDutyKeepsTheLine",
                                "dwell 1\nvduty 100 10 200 20\n__duty 8\n150",
                                join({dutyA(3), dutyA(5), freqA(150, kModel)})},
                      BytesCase{"dutyEndsTheLine", "dwell 1\nvduty 100 10 200 20\nduty 40\n150",
                                join({dutyA(13), freqA(150, kModel)})},
                      BytesCase{"dutyOnChannelB", "program b\nduty 25",
                                join({dutyB(0x80), freqA(0, kModel), dutyA(0xFF), dutyB(0x40)})}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Offset, ChannelStatementBytes,
                         ::testing::Values(BytesCase{"plus", "offset +", offset(0)},
                                           BytesCase{"minus", "offset -", offset(127)},
                                           BytesCase{"quarter", "offset 25", offset(95)},
                                           BytesCase{"beyondRange", "offset 150", offset(193)},
                                           BytesCase{"rawPlus", "__offset +", offset(0)},
                                           BytesCase{"rawMinus", "__offset -", offset(100)},
                                           BytesCase{"raw", "__offset 12.9", offset(12)},
                                           BytesCase{"rawLowByte", "__offset 300", offset(44)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A duty line can ask for any duty: the generator gets the clamped byte and the display a
// short text, however large the value.
TEST(ChannelStatementDisplay, HugeDutyLineIsClampedAndShownShort) {
    EngineHarness harness(kModel);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result =
        harness.run("dwell 1\nvduty 1 0 2 1" + std::string(100, '0') + "\n100");
    EXPECT_TRUE(kit::reportedNoFault(result)) << result.errorText;
    EXPECT_EQ(sim::hex(kit::programPart(result.sent, kModel)),
              sim::hex(join({dutyA(31), freqA(100, kModel)})));
    const std::vector<std::string> shown =
        harness.target().allValues(DisplayTarget::Label::chADuty);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "9.9e+101"), shown.end());
}

}  // namespace
