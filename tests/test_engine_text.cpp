#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/ErrorReport.h"
#include "language/Parse.h"

namespace {

std::vector<std::string> preparedLines(const std::string& text) {
    const Program program = parseProgram(text);
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < program.lineCount(); ++i) lines.push_back(program.lineText(i));
    return lines;
}

std::string reportFor(const std::string& text, unsigned line, const std::string& fault) {
    return errorReport(fault, line, parseProgram(text));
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

}  // namespace
