// Reading a program once: lines, comments, the 499-character cut, statements with their place
// and text, labels, and the faults of a statement or of the whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/Parse.h"

namespace {

using Op = Instruction::Op;

// Gathers what the parser kept of each line, so a text that ends in a line feed gives one more,
// empty entry: "a\nb\n" yields three.
std::vector<std::string> linesOf(const Program& program) {
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < program.lineCount(); ++i) lines.push_back(program.lineText(i));
    return lines;
}

TEST(Parse, CutsLinesAtLineFeedsWithTheCarriageReturnAfterOneInTheBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        std::vector<std::size_t> offsets;
    };
    // Offsets count bytes of the original text, before comments are dropped and letters lowered:
    // "A # Comment" fills bytes 0 to 10 and its line feed is byte 11, so the next line begins at
    // 12. A carriage return before the feed stays in its line, while one after it belongs to the
    // break, which puts "b" at 3 in both cases.
    const Case cases[] = {
        {"", {""}, {0}},
        {"1000", {"1000"}, {0}},
        {"a\nb\n", {"a", "b", ""}, {0, 2, 4}},
        {"a\r\nb", {"a\r", "b"}, {0, 3}},
        {"a\n\rb", {"a", "b"}, {0, 3}},
        {"A # Comment\n#all\nPRINT Hi", {"a ", "", "print hi"}, {0, 12, 17}},
    };
    for (const Case& c : cases) {
        const Program program = parseProgram(c.text);
        EXPECT_EQ(linesOf(program), c.lines) << c.text;
        for (std::uint32_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(program.lineOffset(i), c.offsets[i]) << c.text << " line " << i;
    }
}

TEST(Parse, ReadsStatementsWithTheirLineColumnAndText) {
    const Program program = parseProgram("dwell 2s 440 # tone\n\n  SWEEP 100 200 10\n");
    const std::vector<Instruction>& s = program.instructions();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].op, Op::dwell);
    EXPECT_EQ(s[0].arg(0), 2000);
    EXPECT_EQ(s[0].source, "dwell 2s");
    EXPECT_EQ(s[1].op, Op::frequency);
    EXPECT_EQ(s[1].arg(0), 440);
    // Lines and columns count from 0: "dwell 2s " takes nine characters, so 440 stands at column
    // 9.
    EXPECT_EQ(s[1].column, 9u);
    EXPECT_EQ(s[2].op, Op::sweep);
    EXPECT_EQ(s[2].line, 2u);
    EXPECT_EQ(s[2].column, 2u);
    EXPECT_EQ(s[2].source, "sweep 100 200 10");
    EXPECT_EQ(program.lineBegin(0), 0u);
    EXPECT_EQ(program.lineBegin(1), 2u);
    EXPECT_EQ(program.lineBegin(2), 2u);
    EXPECT_EQ(program.lineBegin(3), 3u);
}

TEST(Parse, ReadsOnlyTheFirst499CharactersOfALine) {
    const std::string pad(494, ' ');
    const Program kept = parseProgram(pad + "1000");              // ends at character 498
    // Here 494 spaces precede the number, whose six digits take indexes 494 to 499. Index 498 is
    // the last one read, so 10000 remains: the cut gives a smaller number, not a fault.
    const Program cut = parseProgram(pad.substr(1) + " 100000");  // the last 0 is cut
    ASSERT_EQ(kept.instructions().size(), 1u);
    EXPECT_EQ(kept.instructions()[0].arg(0), 1000);
    ASSERT_EQ(cut.instructions().size(), 1u);
    EXPECT_EQ(cut.instructions()[0].arg(0), 10000);
}

TEST(Parse, TheLastOfTwoEqualLabelsWins) {
    const Program program = parseProgram("label x\n1000\nLabel X\n2000\n");
    EXPECT_EQ(program.labelLine("x"), 2);
    EXPECT_EQ(program.labelLine("y"), -1);
}

TEST(Parse, StopsAtTheFirstStatementThatCannotBeRead) {
    struct Case {
        std::string text;
        std::string fault;
        std::uint32_t line;
    };
    // The word in a report can differ from the one written: __offset reports as offset and vgate
    // as vpulse.
    const Case cases[] = {
        {"dwell 10q", "dwell:syntax error", 0},     {"1000\nfoo 2000", "foo", 1},
        {"dwell 0", "dwell:value out of range", 0}, {"wave b sine", "wave:invalid channel", 0},
        {"fuzz 5 0", "fuzz:value out of range", 0}, {"repeat 0.5", "repeat:invalid number", 0},
        {"end loop", "end:syntax error", 0},        {"label", "label:syntax error", 0},
        {"__offset x", "offset:syntax error", 0},   {"vgate 1 2", "vpulse:syntax error", 0},
        {"print", "print:syntax error", 0},
    };
    for (const Case& c : cases) {
        // The 3000 added after each case must leave no statement, since the fault has to be the
        // last one; statements before it, such as the 1000 ahead of foo, are kept.
        const Program program = parseProgram(c.text + "\n3000");
        ASSERT_FALSE(program.instructions().empty()) << c.text;
        const Instruction& last = program.instructions().back();
        EXPECT_EQ(last.op, Op::fault) << c.text;
        EXPECT_EQ(last.text, c.fault) << c.text;
        EXPECT_EQ(last.line, c.line) << c.text;
    }
}

TEST(Parse, ANulByteOrTooManyLinesIsAFaultOfTheWholeText) {
    // The length 15 is needed because a string built from the literal alone would end at the NUL.
    const Program nul = parseProgram(std::string("1000\n2000\0\n3000", 15));
    EXPECT_EQ(nul.textFaultText(), "program:NUL character");
    EXPECT_EQ(nul.textFaultLine(), 1u);
    // Unlike a statement's fault, a fault of the text leaves no statements at all, not even the
    // 1000 before the NUL.
    EXPECT_TRUE(nul.instructions().empty());

    std::string tooLong;
    for (int i = 0; i < 10001; ++i) tooLong += "1000\n";
    const Program cut = parseProgram(tooLong + "2000");
    EXPECT_EQ(cut.textFaultText(), "program:more than 10000 lines");
    EXPECT_EQ(cut.textFaultLine(), 10000u);

    // The empty rest after the 10000th line feed does not count against the limit.
    std::string full;
    for (int i = 0; i < 10000; ++i) full += "1000\n";
    EXPECT_FALSE(parseProgram(full).hasTextFault());
}

}  // namespace
