/*
 * Puts programs through the check pass alone and looks at what it leaves: passed or not, the error
 * report, the dwell, channel and wave it ended with, and the estimate of the playing time. No
 * generator takes part, so nothing is sent and no time is waited. Two tables cover the faults with
 * their exact reports and the ways to write a dwell. The single tests after them cover the
 * estimate, the state carried from line to line, and the limits on the length of a line and of a
 * report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "StatementTestKit.h"

namespace {

using Label = DisplayTarget::Label;

using Check = kit::CheckPass;

// A report has three parts: the unknown word, or the statement with its reason; the line number;
// and the line itself in lower case, indented by three blanks.
struct FaultCase {
    const char* program;
    const char* report;
};

class FaultReports : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultReports, CheckPassFailsWithTheReport) {
    Check check(GetParam().program);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.errorText(), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Core, FaultReports,
    ::testing::Values(
        FaultCase{"bogus", "ERROR: bogus\nnear line 1:\n   bogus"},
        FaultCase{"1000\n\n# only a comment\nBogus 5", "ERROR: bogus\nnear line 4:\n   bogus 5"},
        FaultCase{"1.2x", "ERROR: 1.2x\nnear line 1:\n   1.2x"},
        FaultCase{"0", "ERROR: Frequency out of range\nnear line 1:\n   0"},
        FaultCase{"72000000.01", "ERROR: Frequency out of range\nnear line 1:\n   72000000.01"},
        FaultCase{"program b\n50000.01",
                  "ERROR: Frequency out of range\nnear line 2:\n   50000.01"},
        FaultCase{"dwell", "ERROR: dwell:syntax error\nnear line 1:\n   dwell"},
        FaultCase{"dwell 100ms", "ERROR: dwell:syntax error\nnear line 1:\n   dwell 100ms"},
        FaultCase{"dwell s", "ERROR: dwell:syntax error\nnear line 1:\n   dwell s"},
        FaultCase{"dwell 5s10m", "ERROR: dwell:syntax error\nnear line 1:\n   dwell 5s10m"},
        FaultCase{"dwell 1m1m", "ERROR: dwell:syntax error\nnear line 1:\n   dwell 1m1m"},
        FaultCase{"dwell 1h30", "ERROR: dwell:syntax error\nnear line 1:\n   dwell 1h30"},
        FaultCase{"dwell 0", "ERROR: dwell:value out of range\nnear line 1:\n   dwell 0"},
        FaultCase{"dwell 0.0009", "ERROR: dwell:value out of range\nnear line 1:\n   dwell 0.0009"},
        FaultCase{"dwell 2147481",
                  "ERROR: dwell:value out of range\nnear line 1:\n   dwell 2147481"},
        FaultCase{"cdwell", "ERROR: cdwell:syntax error\nnear line 1:\n   cdwell"},
        FaultCase{"cdwell x5", "ERROR: cdwell:syntax error\nnear line 1:\n   cdwell x5"},
        FaultCase{"cdwell 0.5", "ERROR: cdwell:value out of range\nnear line 1:\n   cdwell 0.5"},
        FaultCase{"cdwell 2147480001",
                  "ERROR: cdwell:value out of range\nnear line 1:\n   cdwell 2147480001"},
        FaultCase{"pause", "ERROR: pause:syntax error\nnear line 1:\n   pause"},
        FaultCase{"pause 1s", "ERROR: pause:syntax error\nnear line 1:\n   pause 1s"},
        FaultCase{"print", "ERROR: print:syntax error\nnear line 1:\n   print"},
        FaultCase{"print ", "ERROR: print:syntax error\nnear line 1:\n   print "},
        FaultCase{"program", "ERROR: program:syntax error\nnear line 1:\n   program"},
        FaultCase{"program c", "ERROR: program:invalid channel\nnear line 1:\n   program c"},
        FaultCase{"wave a", "ERROR: wave:syntax error\nnear line 1:\n   wave a"},
        FaultCase{"wave b sine", "ERROR: wave:invalid channel\nnear line 1:\n   wave b sine"},
        FaultCase{"wave b triangle", "ERROR: wave:syntax error\nnear line 1:\n   wave b triangle"},
        FaultCase{"exit\nbogus", "ERROR: bogus\nnear line 2:\n   bogus"}));

// A positive value is a time in milliseconds; a negative one is the number of periods given by
// cdwell.
struct DwellCase {
    const char* program;
    int dwellMs;
};

class DwellGrammar : public ::testing::TestWithParam<DwellCase> {};

TEST_P(DwellGrammar, SetsTheDwellInMilliseconds) {
    Check check(GetParam().program);
    ASSERT_TRUE(check.passed) << check.errorText();
    EXPECT_EQ(check.state().dwell, GetParam().dwellMs);
}

// The parts of a dwell add up: 1h2m3s is 3600 + 120 + 3 = 3723 s. A comma may stand for the blank,
// and capitals are accepted. The largest dwell, 2147480 s, stays just below the top of a 32-bit
// int once in milliseconds. Periods lose their fraction, so 2.7 becomes -2, and an empty program
// keeps the default of 180 s.
INSTANTIATE_TEST_SUITE_P(
    Forms, DwellGrammar,
    ::testing::Values(DwellCase{"dwell 10", 10000}, DwellCase{"dwell 10s", 10000},
                      DwellCase{"DWELL 10S", 10000}, DwellCase{"dwell,10", 10000},
                      DwellCase{"dwell 2m", 120000}, DwellCase{"dwell 3h", 10800000},
                      DwellCase{"dwell 1h30m", 5400000}, DwellCase{"dwell 1h5s", 3605000},
                      DwellCase{"dwell 1m30.5s", 90500}, DwellCase{"dwell 1h2m3s", 3723000},
                      DwellCase{"dwell 0.5", 500}, DwellCase{"dwell 0.001", 1},
                      DwellCase{"dwell 2147480", 2147480000}, DwellCase{"cdwell 100", -100},
                      DwellCase{"cdwell 2.7", -2}, DwellCase{"", 180000}));

TEST(CheckPass, SumsDwellsOfEveryFrequency) {
    Check check("dwell 2\n1000,2000 , 3000\ndwell 1m 440");
    ASSERT_TRUE(check.passed);
    // Three frequencies at 2 s and one at 60 s. The 440 on the dwell's own line already uses the
    // new dwell.
    EXPECT_EQ(check.result.estimateMs, 66000);
    EXPECT_TRUE(check.result.hasEstimate);
}

TEST(CheckPass, CycleDwellEndsTheEstimate) {
    Check check("dwell 1\n1000\ncdwell 100\n2000");
    ASSERT_TRUE(check.passed);
    // The sum stays at the 1000 ms reached before cdwell: the 50 ms that 100 periods of 2000 Hz
    // would take are not added, and the flag marks the sum as incomplete.
    EXPECT_EQ(check.result.estimateMs, 1000);
    EXPECT_FALSE(check.result.hasEstimate);
}

TEST(CheckPass, ProgramChannelLimitsFollowTheLines) {
    // Each frequency is the highest its channel accepts, so the limit has to change with every
    // program line.
    EXPECT_TRUE(Check("program b\n50000\nprogram a\n72000000").passed);
    Check check("program b\nprogram a\nprogram b");
    ASSERT_TRUE(check.passed);
    EXPECT_EQ(check.state().progChan, 1);
}

TEST(CheckPass, ProgramBlanksThePreviousChannelsFrequency) {
    // Declared before the display, which is given its address, so that it outlives it.
    RecordingTarget target;
    LabelDisplay display;
    display.setTarget(&target);
    ASSERT_TRUE(
        checkProgram(parseProgram("program b\nprogram a"), GeneratorModel(), &display).passed);
    // Before the pass's final clear (" "), each channel was blanked once by `program`.
    for (Label channel : {Label::chAFreq, Label::chBFreq}) {
        const std::vector<std::string> values = target.allValues(channel);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), "");
    }
}

TEST(CheckPass, SetsTheWaveInBothPasses) {
    Check check("wave a sine");
    ASSERT_TRUE(check.passed);
    // The check pass alone already stores the wave; 0 is sine.
    EXPECT_EQ(check.state().wave, 0);
}

TEST(CheckPass, FaultInALongLineReportsTheLinesOwnText) {
    const std::string line = "bogus 2000 " + std::string(600, 'x');
    Check check(line);
    EXPECT_FALSE(check.passed);
    const std::string head = "ERROR: bogus\nnear line 1:\n   ";
    // The whole report is capped at 254 characters. The head takes 29, which leaves the first 225
    // of the line's 611.
    EXPECT_EQ(check.errorText(), head + line.substr(0, 254 - head.size()));
}

TEST(CheckPass, ReadsOnly499CharactersOfALine) {
    // The fault word lies beyond the 499th character and so is never read.
    std::string line(495, ' ');
    // 495 blanks and the four digits make 499 characters, so the frequency is the last thing read.
    line += "1000 bogus";
    EXPECT_TRUE(Check(line).passed);
}

}  // namespace
