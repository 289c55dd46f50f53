#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "OfflineEngine.h"
#include "ToolkitInit.h"

namespace {

std::vector<std::string> preparedLines(const std::string& program) {
    OfflineEngine rig(program);
    FGenTestPeer::prepareText(rig.engine());
    return FGenTestPeer::lines(rig.engine());
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class SplitTokens : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTokens, GivesTheLinesOfThePreparedText) {
    EXPECT_EQ(preparedLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTokens,
    ::testing::Values(
        SplitCase{"empty", "", {""}}, SplitCase{"noLineBreak", "1000", {"1000"}},
        SplitCase{"trailingBreak", "a\nb\nc\n", {"a", "b", "c", ""}},
        SplitCase{"crLfKeepsCr", "a\r\nb\r\n", {"a\r", "b\r", ""}},
        SplitCase{"lfCrIsClean", "a\n\rb\n\rc", {"a", "b", "c"}},
        SplitCase{"lowerCased", "PRINT Hello\nDWELL 10S", {"print hello", "dwell 10s"}},
        SplitCase{"onlyAsciiLettersChange", "\xC4\xD6 ABZ az 09 @[`{", {"\xC4\xD6 abz az 09 @[`{"}},
        SplitCase{
            "commentCut", "1000 # comment\n# whole line\nprint a#b", {"1000 ", "", "print a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramText, NullProgramHasNoLines) {
    ensureToolkit();
    DevIO link;
    link.setTraceStream(nullptr);
    UI ui;
    RecordingTarget target;
    ui.setTarget(&target);
    FakeClock clock;
    FGen engine(&link, nullptr, &ui, &clock);
    FGenTestPeer::prepareText(engine);
    EXPECT_EQ(FGenTestPeer::lineCount(engine), 0u);
    EXPECT_TRUE(FGenTestPeer::parseProg(engine, true));
}

std::string linesOf1000(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "1000\n";
    return text;
}

struct LineLimitCase {
    const char* name;
    std::string text;
    bool refused;
    std::uint32_t lines;
};

class LineLimit : public ::testing::TestWithParam<LineLimitCase> {};

TEST_P(LineLimit, TenThousandLinesFitMoreAreRefused) {
    const LineLimitCase& c = GetParam();
    OfflineEngine rig(c.text);
    FGenTestPeer::prepareText(rig.engine());
    EXPECT_EQ(FGenTestPeer::tooManyLines(rig.engine()), c.refused);
    EXPECT_EQ(FGenTestPeer::lineCount(rig.engine()), c.lines);

    OfflineEngine checked(c.text);
    std::string report;
    EXPECT_EQ(checked.engine().checkProgram(&report, nullptr, nullptr), !c.refused) << report;
    EXPECT_EQ(report,
              c.refused ? "ERROR: program:more than 10000 lines\nnear line 10001:\n   " : "");
}

INSTANTIATE_TEST_SUITE_P(
    Edge, LineLimit,
    ::testing::Values(LineLimitCase{"withoutFinalBreak", linesOf1000(9999) + "1000", false, 10000},
                      // The empty line after the final break is no line of the program's own.
                      LineLimitCase{"withFinalBreak", linesOf1000(10000), false, 10001},
                      LineLimitCase{"withFinalBreakAndReturn", linesOf1000(10000) + "\r", false,
                                    10001},
                      LineLimitCase{"oneMoreLine", linesOf1000(10000) + "1000", true, 10000},
                      LineLimitCase{"oneMoreEmptyLine", linesOf1000(10000) + "\n", true, 10000},
                      LineLimitCase{"oneMoreComment", linesOf1000(10000) + "# end", true, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramText, TenThousandLinesWithFinalBreakEndWithAnEmptyLine) {
    OfflineEngine rig(linesOf1000(10000));
    FGenTestPeer::prepareText(rig.engine());
    const std::vector<std::string> lines = FGenTestPeer::lines(rig.engine());
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines[9999], "1000");
    EXPECT_EQ(lines[10000], "");
}

struct NulCase {
    const char* name;
    std::string text;
    std::string report;
};

class NulCharacter : public ::testing::TestWithParam<NulCase> {};

TEST_P(NulCharacter, IsAFaultAtItsLine) {
    OfflineEngine rig(GetParam().text);
    std::string report;
    EXPECT_FALSE(rig.engine().checkProgram(&report, nullptr, nullptr));
    EXPECT_EQ(report, GetParam().report);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Lines, NulCharacter,
    ::testing::Values(NulCase{"firstLine",
                              "10\0"
                              "00\n2000\n"s,
                              "ERROR: program:NUL character\nnear line 1:\n   10"},
                      NulCase{"firstCharacter",
                              "\0"
                              "1000"s,
                              "ERROR: program:NUL character\nnear line 1:\n   "},
                      NulCase{"middleLine", "1000\nDwell 1\nPrint a\0b\n3000\n"s,
                              "ERROR: program:NUL character\nnear line 3:\n   print a"},
                      NulCase{"lastLine", "1000\n2000\n\0"s,
                              "ERROR: program:NUL character\nnear line 3:\n   "},
                      NulCase{"inAComment", "1000\n2000 # a\0b\n"s,
                              "ERROR: program:NUL character\nnear line 2:\n   2000 "},
                      // Found before the statements are read, like a text with too many lines.
                      NulCase{"afterAFaultyLine", "bogus\n\0"s,
                              "ERROR: program:NUL character\nnear line 2:\n   "},
                      NulCase{"afterTenThousandLines", linesOf1000(10000) + "\0"s,
                              "ERROR: program:NUL character\nnear line 10001:\n   "},
                      NulCase{"beyondTheLineLimit", linesOf1000(10001) + "\0"s,
                              "ERROR: program:more than 10000 lines\nnear line 10001:\n   "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramText, NulRefusesTheRunBeforeAnythingIsSent) {
    EngineHarness harness;
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run(
        "dwell 1\n1000\n\0"
        "2000\n"s);
    EXPECT_EQ(sim::hex(result.sent), "");
    EXPECT_EQ(result.errorText, "ERROR: program:NUL character\nnear line 3:\n   ");
    EXPECT_FALSE(result.runningAfter);
}

// The report for the fault `fault` found on line `line` (0-based) of `program`.
std::string reportFor(const std::string& program, unsigned line, const char* fault) {
    OfflineEngine rig(program);
    FGenTestPeer::prepareText(rig.engine());
    FGenTestPeer::lc(rig.engine()) = line;
    FGenTestPeer::syntaxError(rig.engine(), fault);
    return rig.errorText();
}

TEST(ErrorReport, HasThreeLinesWithThePreparedLine) {
    EXPECT_EQ(reportFor("1000\n2000\nDwell 10q  # wait\n", 2, "dwell:syntax error"),
              "ERROR: dwell:syntax error\nnear line 3:\n   dwell 10q  ");
    EXPECT_EQ(reportFor("foo", 0, "foo"), "ERROR: foo\nnear line 1:\n   foo");
}

TEST(ErrorReport, LongLineIsCutTo254Characters) {
    const std::string line(400, 'x');
    const std::string report = reportFor(line, 0, "x");
    const std::string head = "ERROR: x\nnear line 1:\n   ";
    ASSERT_EQ(report.size(), 254u);
    EXPECT_EQ(report, head + line.substr(0, 254 - head.size()));
}

TEST(ErrorReport, OverlongFaultTextKeepsTheLineNumber) {
    const std::string word(300, 'q');
    const std::string report = reportFor(word, 0, word.c_str());
    ASSERT_EQ(report.size(), 254u);
    EXPECT_EQ(report.substr(report.size() - 17), "\nnear line 1:\n   ");
    EXPECT_EQ(report.substr(0, 8), "ERROR: q");
}

TEST(ErrorReport, WithoutLineArrayEndsAfterTheHead) {
    OfflineEngine rig;
    FGenTestPeer::syntaxError(rig.engine(), "not 50");
    EXPECT_EQ(rig.errorText(), "ERROR: not 50\nnear line 1:\n   ");
}

}  // namespace
