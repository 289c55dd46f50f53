// The editor's units that need no window: the program colours, the error report read back,
// the merged display work and the check pass on a text.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "FaultReport.h"
#include "PendingDisplay.h"
#include "ProgramCheck.h"
#include "ProgramLexer.h"

namespace {

// One letter per byte: S statement, N number, L label, T print text, C comment, . plain.
std::string styleLetters(const std::string& line) {
    std::string letters;
    std::size_t expectedStart = 0;
    for (const StyleRun& run : styleProgramLine(line)) {
        EXPECT_EQ(run.start, expectedStart) << "gap or overlap in \"" << line << "\"";
        expectedStart = run.start + run.length;
        letters.append(run.length, ".SNLTC"[static_cast<int>(run.style)]);
    }
    return letters;
}

}  // namespace

TEST(ProgramLexerTest, StylesStatementsNumbersWithUnitsLabelsTextsAndComments) {
    const std::pair<const char*, const char*> cases[] = {
        {"dwell 1h30m # wait", "SSSSS.NNNNN.CCCCCC"},
        {"DWELL 10S", "SSSSS.NNN"},
        {"1000, 1500 2000", "NNNN..NNNN.NNNN"},
        {"1000 dwell 5", "NNNN.SSSSS.N"},
        {"dwell,10", "SSSSS.NN"},
        {"fuzz 5% 1", "SSSS.NN.N"},
        {"sweep 100 200 10", "SSSSS.NNN.NNN.NN"},
        {"label loop", "SSSSS.LLLL"},
        {"goto loop # again", "SSSS.LLLL.CCCCCCC"},
        {"print hello # x", "SSSSS.TTTTTTCCC"},
        {"print  hi", "SSSSS.TTT"},
        {"wave a sine", "SSSS......."},
        {"end repeat", "SSS......."},
        {"offset 10 +", "SSSSSS.NN.."},
        {"bogus 12a", "........."},
        {"12a", "..."},
        {"# only a comment", "CCCCCCCCCCCCCCCC"},
        {"   ", "..."},
        {"", ""},
    };
    for (const auto& [line, letters] : cases) EXPECT_EQ(styleLetters(line), letters) << line;
}

TEST(ProgramLexerTest, CountsBytesOfTextBeyondAscii) {
    // "été" is five bytes.
    EXPECT_EQ(styleLetters("print \xc3\xa9t\xc3\xa9 # x"), "SSSSS.TTTTTT" + std::string("CCC"));
    EXPECT_EQ(styleLetters("label \xc3\xa9"), "SSSSS.LL");
}

TEST(FaultReportTest, ReadsTheFaultAndItsLineFromAnErrorReport) {
    std::optional<FaultReport> report =
        parseFaultReport("ERROR: dwell:syntax error\nnear line 2:\n   dwell 10q  ");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->line, 2u);
    EXPECT_EQ(report->fault, "dwell:syntax error");

    report = parseFaultReport("ERROR: Frequency out of range\nnear line 117:\n   0");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->line, 117u);
    EXPECT_EQ(report->fault, "Frequency out of range");
}

TEST(FaultReportTest, OtherTextsAreNoReports) {
    for (const char* text : {" ", "No errors", "", "ERROR: x\nnear line 0:\n   ",
                             "ERROR: x\nnear line :\n", "ERROR: x", "error: x\nnear line 2:\n"})
        EXPECT_FALSE(parseFaultReport(text)) << text;
}

TEST(FaultReportTest, LineOffsetsFollowTheEnginesLineBreaks) {
    const std::string program = "a\nbb\r\nc\n\rd";
    const std::pair<unsigned, std::size_t> cases[] = {
        {1, 0},
        {2, 2},
        {3, 6},
        {4, 9},               // a carriage return after a line feed belongs to it
        {5, program.size()},  // beyond the text
    };
    for (const auto& [line, offset] : cases) EXPECT_EQ(engineLineOffset(program, line), offset);
}

TEST(ProgramCheckTest, ReportsTheFirstFaultWithItsLine) {
    ProgramCheckResult result = checkProgramText("1000\nbogus\n2000\nwave b sine\n");
    EXPECT_FALSE(result.ok);
    ASSERT_TRUE(result.fault);
    EXPECT_EQ(result.fault->line, 2u);
    EXPECT_EQ(result.fault->fault, "bogus");
    EXPECT_EQ(result.report, "ERROR: bogus\nnear line 2:\n   bogus");

    result = checkProgramText("dwell 1\nsweep 100 200 10\n# done\n");
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.fault);
}

namespace {

using Step = PendingDisplay::Step;
using Kind = PendingDisplay::Step::Kind;
constexpr std::size_t statusLabel = 5;

std::string describe(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        const char* kind = step.kind == Kind::page        ? "page"
                           : step.kind == Kind::selection ? "select"
                                                          : "edit";
        text += std::string(kind) + " " + std::to_string(step.first) + "," +
                std::to_string(step.second) + "; ";
    }
    return text;
}

}  // namespace

TEST(PendingDisplayTest, KeepsTheLastTextOfEachLabelAndTheStepsInOrder) {
    PendingDisplay pending;
    pending.setLabel(statusLabel, "Status          : running");
    pending.addStep({Kind::page, 1});
    pending.setLabel(0, "Chan A frequency: 1000.00 HZ");
    pending.setLabel(statusLabel, "Status          : Hold");
    pending.addStep({Kind::editable, 0});
    pending.addStep({Kind::selection, 5, 8});
    pending.addStep({Kind::page, 0});
    pending.addStep({Kind::editable, 1});

    PendingDisplay::Batch batch = pending.take();
    EXPECT_EQ(batch.labels[statusLabel], "Status          : Hold");
    EXPECT_EQ(batch.labels[0], "Chan A frequency: 1000.00 HZ");
    EXPECT_FALSE(batch.labels[1]);
    EXPECT_EQ(describe(batch.steps), "page 1,0; edit 0,0; select 5,8; page 0,0; edit 1,0; ");
    EXPECT_TRUE(pending.take().empty());
}

TEST(PendingDisplayTest, AStepRightAfterOneOfItsKindReplacesIt) {
    PendingDisplay pending;
    pending.addStep({Kind::selection, 1, 2});
    pending.addStep({Kind::selection, 3, 4});
    pending.addStep({Kind::page, 1});
    pending.addStep({Kind::page, 0});
    pending.addStep({Kind::selection, 0, 0});
    pending.addStep({Kind::editable, 0});
    pending.addStep({Kind::editable, 1});
    EXPECT_EQ(describe(pending.take().steps),
              "select 3,4; page 0,0; select 0,0; edit 0,0; edit 1,0; ");
}

TEST(PendingDisplayTest, AsksForOneFlushUntilTheWorkIsTaken) {
    PendingDisplay pending;
    EXPECT_TRUE(pending.setLabel(statusLabel, "a"));
    EXPECT_FALSE(pending.setLabel(statusLabel, "b"));
    EXPECT_FALSE(pending.addStep({Kind::page, 1}));
    pending.take();
    EXPECT_TRUE(pending.addStep({Kind::page, 0}));
    EXPECT_FALSE(pending.setLabel(PendingDisplay::labelCount, "no such label"));
}

// One thread writes as the engine does, the other takes as the window does: whatever the
// interleaving, the window ends with the last text and sees the steps in call order.
TEST(PendingDisplayTest, ConcurrentWritesEndWithTheLastTextAndOrderedSteps) {
    PendingDisplay pending;
    constexpr int writes = 20000;
    std::atomic<int> flushesAsked{0};
    std::thread engine([&] {
        for (int i = 1; i <= writes; ++i) {
            if (pending.setLabel(statusLabel, std::to_string(i))) ++flushesAsked;
            if (i % 100 == 0 && pending.addStep({Kind::editable, i})) ++flushesAsked;
        }
    });
    std::string lastText;
    long lastStep = 0;
    int batches = 0;
    bool ordered = true;
    auto drain = [&] {
        PendingDisplay::Batch batch = pending.take();
        if (batch.empty()) return;
        ++batches;
        if (batch.labels[statusLabel]) lastText = *batch.labels[statusLabel];
        for (const Step& step : batch.steps) {
            ordered = ordered && step.first > lastStep;
            lastStep = step.first;
        }
    };
    while (lastText != std::to_string(writes)) drain();
    engine.join();
    drain();
    EXPECT_EQ(lastText, std::to_string(writes));
    EXPECT_EQ(lastStep, writes);
    EXPECT_TRUE(ordered);
    // Every batch the window took was announced by exactly one request for a flush.
    EXPECT_EQ(batches, flushesAsked.load());
}
