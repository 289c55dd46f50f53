// The check pass over a read program: the first fault in the order written, in the state the
// statements before it leave, its report; the estimate; what it leaves for the run pass.
#include <gtest/gtest.h>

#include <string>

#include "EventLog.h"
#include "engine/Check.h"
#include "language/Parse.h"

namespace {

// Parses and checks in one go, without an event log; a case that names no model gets the default
// one.
CheckResult check(const std::string& text, const GeneratorModel& model = GeneratorModel()) {
    return checkProgram(parseProgram(text), model);
}

TEST(Check, FindsTheFirstFaultInTheStateTheStatementsBeforeItLeave) {
    struct Case {
        std::string text;
        std::string fault;
        std::uint32_t line;  // 1-based
    };
    // The fault is expected at the 26th repeat, so 25 open levels are still accepted.
    std::string deep;
    for (int i = 0; i < 26; ++i) deep += "repeat 2\n";
    const Case cases[] = {
        {"program b\n60000", "Frequency out of range", 2},
        {"program b\n49999\nprogram a\n60000", "", 0},
        {"0", "Frequency out of range", 1},
        {"backfreq a 100 50", "backfreq:channel is program", 1},
        {"program b\nbackfreq a 100 50\nbackfreq b 1 2", "backfreq:channel is program", 3},
        {"vbackfreq b 0 60000 50", "vbackfreq:frequency too high", 1},
        {"vbackfreq a 0 60000 50", "vbackfreq:channel is program", 1},
        {"pulse 60000 50", "pulse:frequency too high", 1},
        {"vgate 0 60000 50", "pulse:frequency too high", 1},
        {"vgate 1 60000 50", "", 0},
        {"end repeat", "end:missing repeat", 1},
        {"repeat 2\nend repeat\nend repeat", "end:missing repeat", 3},
        {deep, "repeat:too many levels", 26},
        {"goto nowhere", "", 0},
        {"1000\n60000 dwell x", "dwell:syntax error", 2},
    };
    for (const Case& c : cases) {
        const CheckResult result = check(c.text);
        EXPECT_EQ(result.passed, c.fault.empty()) << c.text;
        EXPECT_EQ(result.fault.text, c.fault) << c.text;
        EXPECT_EQ(result.fault.line, c.line) << c.text;
    }
}

TEST(Check, ReportsTheLineAsTheProgramReadsIt) {
    const CheckResult result = check("1000\n\nDwell 10q  # wait\n");
    EXPECT_EQ(result.fault.report, "ERROR: dwell:syntax error\nnear line 3:\n   dwell 10q  ");
    // The explicit length of 8 keeps the NUL in the string; without it the constructor would stop
    // after "20". The report shows the line up to the NUL.
    const CheckResult nul = check(std::string("1000\n20\0", 8));
    EXPECT_EQ(nul.fault.report, "ERROR: program:NUL character\nnear line 2:\n   20");
    // A line of 300 characters does not fit: the whole report, heading included, ends at 254
    // characters.
    std::string longLine(300, 'x');
    const CheckResult cut = check(longLine);
    EXPECT_EQ(cut.fault.report.size(), 254u);
    EXPECT_NE(cut.fault.report.find("\nnear line 1:\n   "), std::string::npos);
}

// The estimate adds the current dwell for each frequency played. "sweep 100 200 10" plays 100, 110
// and so on to 200, which is 11 steps and 11000 ms at a dwell of 1 s. A lone frequency shows the
// starting dwell, 180 s.
TEST(Check, EstimatesUntilALoopOrCdwell) {
    struct Case {
        std::string text;
        int estimateMs;
        bool hasEstimate;
    };
    // Without an estimate, estimateMs still holds the sum so far: the 200 after cdwell adds
    // nothing, and the body of "repeat 3" counts once, giving 1000 and not 3000.
    const Case cases[] = {
        {"dwell 2\n100\n200", 4000, true},
        {"dwell 1\nsweep 100 200 10", 11000, true},
        {"100", 180000, true},
        {"dwell 1\n100\ncdwell 5\n200", 1000, false},
        {"dwell 1\nlabel x\n100\ngoto x", 1000, false},
        {"dwell 1\nrepeat 3\n100\nend repeat", 1000, false},
        {"dwell 1\nfuzz 10 1\n100", 1000, true},
    };
    for (const Case& c : cases) {
        const CheckResult result = check(c.text);
        EXPECT_TRUE(result.passed) << c.text;
        EXPECT_EQ(result.estimateMs, c.estimateMs) << c.text;
        EXPECT_EQ(result.hasEstimate, c.hasEstimate) << c.text;
    }
}

// The run pass starts with the last dwell and wave the text sets and the repeats it leaves open.
TEST(Check, LeavesDwellWaveAndOpenRepeatsForTheRunPass) {
    const CheckResult result = check("dwell 3\nwave a sine\nrepeat 4\n1000\nprogram b\ndwell 5");
    ASSERT_TRUE(result.passed);
    EXPECT_EQ(result.carried.dwell, 5000);
    EXPECT_EQ(result.carried.wave, 0);
    ASSERT_EQ(result.carried.repeats.size(), 1u);
    EXPECT_EQ(result.carried.repeats[0].count, 4u);
    EXPECT_EQ(result.carried.repeats[0].line, 2u);
}

// What only the run pass sets would shape the run's first frequencies, before the statements
// that set it: fuzz, converge and the duty line stay the start's.
TEST(Check, LeavesNoShapingOfFrequenciesForTheRunPass) {
    // A fresh state is the yardstick, so the test holds whatever the starting values are. All six
    // fields are compared for each text, which also shows a statement that changes another's
    // field.
    const PlayState start;
    for (const char* text : {"fuzz 10 2\n1000", "converge 10% 2\n1000", "vduty 100 20 300 60"}) {
        const CheckResult result = check(text);
        ASSERT_TRUE(result.passed) << text;
        EXPECT_EQ(result.carried.fuzz, start.fuzz) << text;
        EXPECT_EQ(result.carried.fuzzStep, start.fuzzStep) << text;
        EXPECT_EQ(result.carried.converge, start.converge) << text;
        EXPECT_EQ(result.carried.convergeStep, start.convergeStep) << text;
        EXPECT_EQ(result.carried.vDutyM, start.vDutyM) << text;
        EXPECT_EQ(result.carried.vDutyB, start.vDutyB) << text;
    }
}

TEST(Check, UsesTheLimitsOfTheGivenModel) {
    const GeneratorModel small{1, 0, 0};  // channel A up to 156250 Hz
    // The same text fails with one model and passes with the default, so the limit must come from
    // the model passed in.
    EXPECT_FALSE(check("160000", small).passed);
    EXPECT_TRUE(check("160000").passed);
}

TEST(Check, TellsItsFault) {
    // The vector has one entry, so the check must tell this fault exactly once, with its 1-based
    // line and the statement's text.
    EventLog events;
    checkProgram(parseProgram("1000\nfoo"), GeneratorModel(), &events);
    EXPECT_EQ(events.of("fault"), std::vector<std::string>{"fault line 2 foo"});
}

}  // namespace
