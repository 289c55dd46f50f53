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

TEST(ProgramText, TenThousandLinesFitMoreAreRefused) {
    std::string exactly;
    for (int i = 0; i < 9999; ++i) exactly += "1000\n";
    exactly += "1000";
    OfflineEngine fits(exactly);
    FGenTestPeer::prepareText(fits.engine());
    EXPECT_EQ(FGenTestPeer::lineCount(fits.engine()), 10000u);
    EXPECT_FALSE(FGenTestPeer::tooManyLines(fits.engine()));

    OfflineEngine tooLong(exactly + "\n");
    FGenTestPeer::prepareText(tooLong.engine());
    EXPECT_EQ(FGenTestPeer::lineCount(tooLong.engine()), 10000u);
    EXPECT_TRUE(FGenTestPeer::tooManyLines(tooLong.engine()));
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
