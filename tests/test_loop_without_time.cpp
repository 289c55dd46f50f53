// A loop in which no time can pass is refused by the check, right after the check pass, so
// the run never starts; a loop that passes time, however little, still plays for ever.
#include <gtest/gtest.h>

#include <string>

#include "StatementTestKit.h"
#include "ToolkitInit.h"
#include "language/Parse.h"
#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"

namespace {

const sim::Model modelA{1, 1, 0};  // channel A up to 1562500 Hz
const sim::Model modelD{4, 2, 2};  // channel A up to 72 MHz

GeneratorModel modelOf(const sim::Model& m) {
    return GeneratorModel{m.model, m.crystal, m.clock};
}

struct LoopCase {
    const char* name;
    const char* program;
    sim::Model model;
    unsigned line;  // of the goto the refusal names; 0 for a program that is not refused
    const char* lineText;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

const LoopCase loopCases[] = {
    {"a label and a goto", "label a\ngoto a\n", modelD, 2, "goto a"},
    {"a print loop", "dwell 1\n100\nlabel top\nprint spinning\ngoto top\n", modelD, 5, "goto top"},
    {"repeat blocks without a dwell in a goto loop",
     "dwell 1\nlabel a\nrepeat 3\nrepeat 2\nend repeat\nend repeat\ngoto a\n", modelD, 7, "goto a"},
    {"pauses of no time", "label a\npause 0\ngoto a\n", modelD, 3, "goto a"},
    {"only frequencies beyond the channel's limit",
     "dwell 1\nlabel a\nsweep 2000000 3000000 1000\ngoto a\n", modelA, 4, "goto a"},
    {"only frequencies beyond channel b's limit",
     "program b\ndwell 1\nlabel a\nsweep 60000 90000 10\ngoto a\n", modelD, 5, "goto a"},
    {"a loop reached after steps that take time",
     "dwell 1\n1000\nrepeat 3\n2000\nend repeat\nlabel x\nprint a\ngoto x # spin\n", modelD, 8,
     "goto x "},
    {"a goto later on its line", "dwell 1\nlabel a\nduty 30 goto a\n", modelD, 3, "duty 30 goto a"},

    {"a loop with a step", "dwell 1\nlabel top\n1000\ngoto top\n", modelD, 0, ""},
    {"a loop with a pause", "label a\npause 0.001\ngoto a\n", modelD, 0, ""},
    {"a loop with a fast sweep", "dwell 0.001\nlabel a\nsweep 1 3 1\ngoto a\n", modelD, 0, ""},
    {"a loop with periods of a fast frequency", "cdwell 1\nlabel a\n1000000\ngoto a\n", modelD, 0,
     ""},
    {"the same sweep within this channel's limit",
     "dwell 1\nlabel a\nsweep 2000000 3000000 1000\ngoto a\n", modelD, 0, ""},
    {"a sweep that ends within the limit", "dwell 1\nlabel a\nsweep 1562000 3000000 1000\ngoto a\n",
     modelA, 0, ""},
    {"a spin that ends", "repeat 100000\nend repeat\n1000\n", modelD, 0, ""},
    {"a jump forward", "dwell 1\n100\ngoto end\n200\nlabel end\n", modelD, 0, ""},
    {"an exit in the loop", "label a\nprint x\nexit\ngoto a\n", modelD, 0, ""},
};

class LoopWithoutTimeCases : public ::testing::TestWithParam<LoopCase> {
  protected:
    void SetUp() override { ensureToolkit(); }
};

TEST_P(LoopWithoutTimeCases, IsFoundAtItsGotoAndOnlyThen) {
    const LoopCase& c = GetParam();
    EXPECT_EQ(findLoopWithoutTime(c.program, modelOf(c.model)), c.line);
}

// zelt-run --check, the Timeline page and the live display's total read the dry run.
TEST_P(LoopWithoutTimeCases, EndsTheDryRunWithTheReportOrPlaysForEver) {
    const LoopCase& c = GetParam();
    const DryRunResult dry = dryRun(c.program, modelOf(c.model));
    if (c.line == 0) {
        EXPECT_NE(dry.ending, DryRunResult::Ending::fault) << dry.report;
        EXPECT_EQ(dry.loopWithoutTimeLine, 0u);
        return;
    }
    EXPECT_EQ(dry.ending, DryRunResult::Ending::fault);
    EXPECT_EQ(dry.loopWithoutTimeLine, c.line);
    EXPECT_EQ(dry.report, kit::report("goto:endless loop without a wait", static_cast<int>(c.line),
                                      c.lineText));
}

// A run on the generator: refused before the start sequence, with the same report.
TEST_P(LoopWithoutTimeCases, StopsTheRunBeforeItStarts) {
    const LoopCase& c = GetParam();
    if (c.line == 0) return;  // loops that pass time play for ever (see test_dry_run)
    EngineHarness harness(c.model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run(c.program);
    EXPECT_EQ(result.errorText, kit::report("goto:endless loop without a wait",
                                            static_cast<int>(c.line), c.lineText));
    EXPECT_TRUE(result.sent.empty()) << sim::hex(result.sent);
    EXPECT_FALSE(result.runningAfter);
}

INSTANTIATE_TEST_SUITE_P(Programs, LoopWithoutTimeCases, ::testing::ValuesIn(loopCases));

// The check without a generator (the window's check as you type) assumes the widest model.
TEST(LoopWithoutTimeCheck, IsTheCheckPassesVerdict) {
    for (const LoopCase& c : loopCases) {
        if (c.model.model != 4) continue;
        const CheckResult check =
            checkBeforeRun(parseProgram(c.program), c.program, GeneratorModel::widest());
        EXPECT_EQ(check.passed, c.line == 0) << c.name;
        if (c.line != 0) {
            EXPECT_EQ(check.fault.report, kit::report("goto:endless loop without a wait",
                                                      static_cast<int>(c.line), c.lineText))
                << c.name;
        }
    }
}

// The check pass's own faults come first: a loop is searched only in a program that passed.
TEST(LoopWithoutTimeCheck, AnEarlierFaultIsReportedInstead) {
    const std::string program = "label a\ngoto a\nwave b sine\n";
    const CheckResult check =
        checkBeforeRun(parseProgram(program), program, GeneratorModel::widest());
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.fault.report, kit::report("wave:invalid channel", 3, "wave b sine"));
}

// A loop met only after the bounds of the search is not refused, by any check: the run keeps
// it light on the processor instead, and Stop ends it (test_statements_control).
TEST(LoopWithoutTimeCheck, ALoopBeyondTheSearchIsNotRefusedByAnyCheck) {
    const DryRunLimits bounds;
    const auto sweepOf = [](std::uint64_t steps) {
        return "dwell 0.001\nsweep 1 " + std::to_string(steps) + " 1\nlabel a\ngoto a\n";
    };
    const std::string afterIdleJumps = "repeat " + std::to_string(bounds.loopSearchIdleJumps + 1) +
                                       "\nend repeat\nlabel a\ngoto a\n";
    const std::string afterSteps = sweepOf(bounds.loopSearchRows + 1);
    const std::string justWithin = sweepOf(bounds.loopSearchRows);
    ensureToolkit();
    for (const std::string& program : {afterIdleJumps, afterSteps, justWithin}) {
        const bool refused = program == justWithin;
        EXPECT_EQ(findLoopWithoutTime(program, modelOf(modelD)), refused ? 4u : 0u) << program;
        const DryRunResult dry = dryRun(program, modelOf(modelD));
        EXPECT_EQ(dry.ending, refused ? DryRunResult::Ending::fault : DryRunResult::Ending::endless)
            << program;
        EXPECT_EQ(checkBeforeRun(parseProgram(program), program, modelOf(modelD)).passed, !refused)
            << program;
    }
}

}  // namespace
