// What each statement does to the run's state, the one function the check pass and the player
// both apply.
#include <gtest/gtest.h>

#include <string>

#include "engine/StatementEffect.h"
#include "language/Parse.h"

namespace {

// The state after the statements of `text`, read in order from line 0.
PlayState after(const std::string& text, PlayState state = PlayState()) {
    const Program program = parseProgram(text);
    for (const Instruction& s : program.instructions()) {
        EXPECT_NE(s.op, Instruction::Op::fault) << s.text;
        applyStatementEffect(s, state);
    }
    return state;
}

TEST(StatementEffect, SetsWhatEachStatementSets) {
    EXPECT_EQ(after("dwell 1m30s").dwell, 90000);
    EXPECT_EQ(after("cdwell 40").dwell, -40);
    EXPECT_EQ(after("program b").progChan, 1);
    EXPECT_EQ(after("program b program a").progChan, 0);
    EXPECT_EQ(after("wave a sine").wave, 0);

    const PlayState duty = after("vduty 100 20 300 60 duty 35");
    EXPECT_EQ(duty.vDutyM, 0);
    EXPECT_EQ(duty.vDutyB, 35);
    const PlayState vduty = after("vduty 100 20 300 60");
    EXPECT_DOUBLE_EQ(vduty.vDutyM, 0.2);
    EXPECT_DOUBLE_EQ(vduty.vDutyB, 0);

    for (const char* relation : {"vgate 0.5 12 25", "vpulse 0.5 12 25", "vbackfreq b 0.5 12 25"}) {
        const PlayState state = after(relation);
        EXPECT_EQ(state.vGateM, 0.5) << relation;
        EXPECT_EQ(state.vGateB, 12) << relation;
        EXPECT_EQ(state.vGateDuty, 25) << relation;
    }
    EXPECT_EQ(after("offset 40").offset, 40);
    EXPECT_EQ(after("offset -").offset, 0);
    EXPECT_EQ(after("__offset -").offset, 100);
}

TEST(StatementEffect, StatementsThatOnlyTalkToTheGeneratorLeaveTheStateAlone) {
    const PlayState before = after("dwell 2 program b wave a sine offset 10 vgate 1 2 3");
    const PlayState state = after(
        "440 pause 1 print hi exit __duty 20 pulse 10 50 backfreq a 10 50 sweep 1 9 1 "
        "label x goto x end repeat",
        before);
    EXPECT_EQ(state.dwell, before.dwell);
    EXPECT_EQ(state.progChan, before.progChan);
    EXPECT_EQ(state.wave, before.wave);
    EXPECT_EQ(state.offset, before.offset);
    EXPECT_EQ(state.vGateM, before.vGateM);
    EXPECT_EQ(state.vDutyB, before.vDutyB);
    EXPECT_TRUE(state.repeats.empty());
}

TEST(StatementEffect, FuzzAndConvergeTurnEachOtherOff) {
    const PlayState fuzz = after("converge 5 1 fuzz 10% 2");
    EXPECT_EQ(fuzz.fuzz, -10);
    EXPECT_EQ(fuzz.fuzzStep, 2);
    EXPECT_EQ(fuzz.converge, 0);
    const PlayState converge = after("fuzz 10 2 converge 5 1");
    EXPECT_EQ(converge.fuzz, 0);
    EXPECT_EQ(converge.converge, 5);
    // Turning one off leaves the other as it was.
    const PlayState off = after("fuzz 10 2 converge 0 0");
    EXPECT_EQ(off.fuzz, 10);
    EXPECT_EQ(off.converge, 0);
}

// A block returns to the line being read, which a jump earlier on the statement's own line
// has already moved.
TEST(StatementEffect, ARepeatReturnsToTheLineBeingRead) {
    PlayState state;
    state.readingLine = 7;
    const Program program = parseProgram("\n\nrepeat 3");
    applyStatementEffect(program.instructions()[0], state);
    ASSERT_EQ(state.repeats.size(), 1u);
    EXPECT_EQ(state.repeats[0].count, 3u);
    EXPECT_EQ(state.repeats[0].line, 7u);
}

}  // namespace
