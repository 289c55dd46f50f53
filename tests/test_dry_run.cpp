// The dry run: the engine against a recording generator on a clock that passes at once. It must
// predict the real run: the same commands, the same steps with the same lengths.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimCommandLetter.h"
#include "StatementTestKit.h"
#include "ToolkitInit.h"
#include "generator/LineTime.h"
#include "timeline/DryRun.h"

namespace {

using kit::Bytes;

GeneratorModel modelOf(const sim::Model& m) {
    GeneratorModel model;
    model.model = m.model;
    model.crystal = m.crystal;
    model.clock = m.clock;
    return model;
}

std::string readExample(const std::string& name) {
    std::ifstream file(std::string(ZELT_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

DryRunResult play(const std::string& program, const GeneratorModel& model = GeneratorModel(),
                  const DryRunLimits& limits = DryRunLimits()) {
    ensureToolkit();
    return dryRun(program, model, limits);
}

// What the real engine says it does, with the fake clock's time of each event.
class EventLog : public RunEvents {
  public:
    struct Event {
        TimelineRow::Kind kind;
        std::uint32_t line;
        int channel;
        double hz;
        std::int64_t atUs;
    };

    explicit EventLog(FakeClock& clock) : clock(clock) {}
    void passBegins(const Program&) override { beganUs = 0; }
    void passEnds(std::int64_t lineUs) override { endedUs = lineUs; }
    void stepBegan(const StepBegan& step) override {
        if (beganUs < 0) return;  // the start state
        events.push_back(
            {TimelineRow::Kind::step, step.statementLine, step.channel, step.hz, step.lineUs});
        waitedMs += step.dwellMs;
    }
    void stepPassedOver(const StepPassedOver& step) override {
        events.push_back(
            {TimelineRow::Kind::skipped, step.line, step.channel, step.hz, step.lineUs});
    }
    void pauseBegan(const PauseBegan& pause) override {
        events.push_back({TimelineRow::Kind::pause, pause.line, pause.channel, 0, pause.lineUs});
        waitedMs += pause.lengthMs;
    }

    FakeClock& clock;
    std::vector<Event> events;
    std::int64_t beganUs = -1;
    std::int64_t endedUs = -1;
    std::int64_t waitedMs = 0;
};

struct RealRun {
    RunResult result;
    std::vector<sim::Command> commands;  // the program's own, without start and resting state
    std::vector<EventLog::Event> events;
    std::int64_t passEndUs = 0;
    std::int64_t programMs = 0;  // the dwells and pauses of the run pass
};

std::int64_t msOf(std::int64_t us) {
    return (us + 500) / 1000;
}

// The moment `programMs` of dwells and `bytes` of commands on the line into the run pass, to
// the millisecond as the rows give it.
std::int64_t onLine(std::int64_t programMs, std::int64_t bytes) {
    return msOf((programMs * 1000000 + bytes * line::kByteNs) / 1000);
}

RealRun playForReal(EngineHarness& harness, const std::string& program, const sim::Model& m,
                    std::int64_t stopMs) {
    RealRun real;
    std::unique_ptr<EventLog> log;
    EventFanOut follower;
    harness.follow(&follower);
    real.result = harness.run(program, [&](PlayControls& engine, FakeClock& clock) {
        log = std::make_unique<EventLog>(clock);
        follower.add(log.get());
        clock.at(stopMs, [&engine] { engine.stop(); });
    });
    harness.follow(nullptr);
    real.commands = sim::decodeAll(kit::programPart(real.result.sent, m), m);
    real.events = log->events;
    real.passEndUs = log->endedUs - log->beganUs;
    for (auto& event : real.events) event.atUs -= log->beganUs;
    real.programMs = log->waitedMs;
    return real;
}

// Every command the dry run recorded is the one the generator received, in the same order.
// An endless program's dry run stops early, so its commands are the real run's first ones.
void expectSameCommands(const DryRunResult& dry, const RealRun& real, bool whole) {
    if (whole) {
        ASSERT_EQ(dry.commands.size(), real.commands.size());
    } else {
        ASSERT_LE(dry.commands.size(), real.commands.size());
    }
    for (std::size_t i = 0; i < dry.commands.size(); ++i) {
        EXPECT_EQ(dry.commands[i].letter, simCommandLetter(real.commands[i].kind))
            << "command " << i;
        EXPECT_EQ(dry.commands[i].value, real.commands[i].value) << "command " << i;
    }
}

// The played steps' frequencies are, in order, frequency commands the generator received on the
// program channel.
void expectStepsAmongReceivedFrequencies(const DryRunResult& dry, const RealRun& real) {
    std::size_t next = 0;
    for (const TimelineRow& row : dry.rows) {
        if (row.kind != TimelineRow::Kind::step) continue;
        const auto kind = row.channel == 0 ? sim::Command::Kind::freqA : sim::Command::Kind::freqB;
        const std::uint32_t word = row.channel == 0 ? row.settings.wordA : row.settings.wordB;
        while (next < real.commands.size() &&
               !(real.commands[next].kind == kind && real.commands[next].value == word)) {
            ++next;
        }
        ASSERT_LT(next, real.commands.size())
            << "step at " << row.startMs << " ms, line " << row.line << ": word " << word
            << " never received in this order";
        ++next;
    }
}

// The dry run's rows are the real run's steps and pauses, at the same times and as long.
void expectSameRows(const DryRunResult& dry, const RealRun& real, bool whole) {
    if (whole) {
        ASSERT_EQ(dry.rows.size(), real.events.size());
    } else {
        ASSERT_LE(dry.rows.size(), real.events.size());
    }
    for (std::size_t i = 0; i < dry.rows.size(); ++i) {
        const TimelineRow& row = dry.rows[i];
        const EventLog::Event& event = real.events[i];
        const std::int64_t endUs =
            i + 1 < real.events.size() ? real.events[i + 1].atUs : real.passEndUs;
        EXPECT_EQ(row.kind, event.kind) << "row " << i;
        EXPECT_EQ(row.line, event.line) << "row " << i;
        EXPECT_EQ(row.channel, event.channel) << "row " << i;
        // Rows follow each other without a gap; the first begins with the pass.
        const std::int64_t startMs = i == 0 ? 0 : msOf(event.atUs);
        EXPECT_EQ(row.startMs, startMs) << "row " << i;
        EXPECT_EQ(row.lengthMs, msOf(endUs) - startMs) << "row " << i;
        if (row.kind != TimelineRow::Kind::pause) {
            EXPECT_EQ(row.requestedHz, event.hz) << "row " << i;
        }
    }
}

struct AgreementCase {
    const char* name;
    std::string program;
    sim::Model model;
};

void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name << " on model " << c.model.model << " crystal " << c.model.crystal << " clock "
        << c.model.clock;
}

std::vector<AgreementCase> agreementCases() {
    const sim::Model models[] = {{1, 1, 0}, {4, 2, 2}, {2, 0, 1}};
    const std::pair<const char*, std::string> programs[] = {
        {"demo.frq", readExample("demo.frq")},
        {"sweeps.frq", readExample("sweeps.frq")},
        {"shaping.frq", readExample("shaping.frq")},
        {"gating.frq", readExample("gating.frq")},
        {"loops.frq", readExample("loops.frq")},
        {"sweep up and down", "dwell 0.5\nsweep 100 130 10\nsweep 130 100 15\n"},
        {"fuzz band", "dwell 3s\nfuzz 2 0.5\n100\nfuzz 5% 1\n40\nfuzz 0 0\n70\n"},
        {"converge below zero", "dwell 9s\nconverge 20 5\n10\nconverge 10% 5\n200\n"},
        {"nested repeats",
         "dwell 1s\nrepeat 2\n100\nrepeat 3\n200, 250\nend repeat 300\n"
         "end repeat\n400\n"},
        {"goto forward and out of a block",
         "dwell 2s\nrepeat 3\n100\ngoto skip\n150\nlabel skip\n200\nend repeat\n"},
        {"cdwell counts periods", "cdwell 5\n2.5, 10, 1000\ndwell 0.25\n300\n"},
        {"pauses", "dwell 4s\npulse 20 40\n500\npause 2.5\n600\npause 0\npause 0.2\n700\n"},
        {"channel b steps and a gate",
         "program b\ndwell 0.7\n100, 200\nvbackfreq a 3 10 25\n"
         "300\nprogram a\nvgate 0.5 1 50\n1000\n"},
        {"steps beyond the limit are skipped",
         "dwell 0.4\nsweep 40000 70000 10000\nprogram b\nsweep 45000 60000 5000\n"},
        {"fast and empty steps",
         "dwell 0.01\nsweep 1000 1100 1\nconverge 0.2% 1\n500\ndwell 0.005\nfuzz 2 0.5\n700\n"},
        {"exit midway", "dwell 1\n100\nexit\n200\n"},
    };
    std::vector<AgreementCase> cases;
    for (const auto& [name, program] : programs) {
        for (const sim::Model& model : models) cases.push_back({name, program, model});
    }
    return cases;
}

class DryRunAgrees : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(DryRunAgrees, WithARealRunOnTheSimulatedGenerator) {
    const AgreementCase& c = GetParam();
    ASSERT_FALSE(c.program.empty()) << c.name;
    const DryRunResult dry = play(c.program, modelOf(c.model));
    ASSERT_NE(dry.ending, DryRunResult::Ending::fault) << dry.report;
    ASSERT_NE(dry.ending, DryRunResult::Ending::cut);
    const bool whole = dry.ending == DryRunResult::Ending::finished;

    EngineHarness harness(c.model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    // An endless program is stopped well after the dry run found its loop.
    const std::int64_t stopMs = whole ? std::int64_t{30} * 24 * 3600 * 1000 : dry.totalMs + 60000;
    const RealRun real = playForReal(harness, c.program, c.model, stopMs);
    ASSERT_TRUE(kit::reportedNoFault(real.result)) << real.result.errorText;

    expectSameCommands(dry, real, whole);
    expectStepsAmongReceivedFrequencies(dry, real);
    expectSameRows(dry, real, whole);
    if (whole) {
        std::int64_t sum = 0;
        for (const TimelineRow& row : dry.rows) sum += row.lengthMs;
        EXPECT_EQ(sum, dry.totalMs);
        EXPECT_EQ(dry.totalMs, msOf(real.passEndUs));
        // The line only ever adds to the program's own time.
        EXPECT_GE(dry.totalMs, real.programMs);
    }
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndPrograms, DryRunAgrees, ::testing::ValuesIn(agreementCases()));

}  // namespace

namespace {

using Ending = DryRunResult::Ending;
using Kind = TimelineRow::Kind;

std::int64_t hours(std::int64_t h) {
    return h * 3600 * 1000;
}

struct EndingCase {
    const char* name;
    const char* program;
    Ending ending;
    const char* report;  // a part of the error report, for a fault
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class DryRunEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DryRunEnding, IsFoundWithoutHangingAndSoonForLoops) {
    const EndingCase& c = GetParam();
    const DryRunResult dry = play(c.program);
    EXPECT_EQ(dry.ending, c.ending) << dry.report;
    EXPECT_NE(dry.report.find(c.report), std::string::npos) << dry.report;
    if (c.ending == Ending::endless) {
        // Found within a few passes through the loop, far from any limit.
        EXPECT_EQ(dry.cutBy, DryRunResult::Limit::none);
        EXPECT_LE(dry.rowCount, 100u);
    }
}

const EndingCase endingCases[] = {
    {"a goto back without a condition", "dwell 1\nlabel top\n1000\ngoto top\n", Ending::endless,
     ""},
    {"a loop with nothing in it", "label x\ngoto x\n", Ending::fault,
     "ERROR: goto:endless loop without a wait\nnear line 2:\n   goto x"},
    {"a loop around repeat blocks",
     "dwell 1\nlabel a\nrepeat 3\n100\nrepeat 2\n200\nend repeat\n"
     "end repeat\n300\ngoto a\n",
     Ending::endless, ""},
    {"a loop after a block", "dwell 1\nrepeat 3\n100\nend repeat\nlabel a\n200\ngoto a\n",
     Ending::endless, ""},
    {"a loop with a jump inside a block",
     "dwell 1\nlabel a\nrepeat 2\n100\ngoto b\nlabel b\nend repeat\ngoto a\n", Ending::endless, ""},
    {"a jump back into a block that has ended",
     "dwell 1\nrepeat 4\nlabel a\n100\nend repeat\n200\ngoto b\nlabel b\n400\ngoto a\n",
     Ending::fault, "end:missing repeat"},
    {"two jumps on one line", "goto x goto x\nlabel x\ndwell 1\n1000\n", Ending::finished, ""},
    {"a jump out of each pass of a block",
     "dwell 1\nrepeat 3\n100\ngoto skip\n150\nlabel skip\nend repeat\n", Ending::finished, ""},
    {"a forward jump over the end", "dwell 1\n100\ngoto end\n200\nlabel end\n", Ending::finished,
     ""},
    {"a loop that opens blocks until there are too many",
     "dwell 1\nlabel top\nrepeat 2\n1000\ngoto top\n", Ending::fault, "repeat:too many levels"},
    {"a jump to no label", "dwell 1\n1000\ngoto nowhere\n", Ending::fault,
     "ERROR: label does not exist\nnear line 3:\n   goto nowhere"},
    {"a fault the check finds", "1000\nwave b sine\n", Ending::fault,
     "ERROR: wave:invalid channel\nnear line 2:"},
    {"an exit inside a loop", "dwell 1\nlabel a\n100\nexit\ngoto a\n", Ending::finished, ""},
    {"an empty program", "", Ending::finished, ""},
};

INSTANTIATE_TEST_SUITE_P(Programs, DryRunEnding, ::testing::ValuesIn(endingCases));

TEST(DryRunEnding, EndlessExampleShowsWholePassesOfItsLoop) {
    const DryRunResult dry = play(readExample("loops.frq"));
    ASSERT_EQ(dry.ending, Ending::endless);
    // One pass: 3 x (2 x (100, 200, 300) + pause) + 2 x 1000 = 23 rows of 30 s or 5 s.
    ASSERT_GE(dry.rows.size(), 23u);
    EXPECT_EQ(dry.rows[0].line, 12u);
    EXPECT_EQ(rowFrequencyHz(dry.rows[0], dry.model), 100);
    EXPECT_EQ(rowFrequencyHz(dry.rows[2], dry.model), 300);
    EXPECT_EQ(dry.rows[2].line, 13u);
    EXPECT_EQ(dry.rows[6].kind, Kind::pause);
    // Its 5 s (silencing channel B is part of them) and channel B back to its 4 Hz (6 bytes);
    // each end is rounded.
    EXPECT_NEAR(dry.rows[6].lengthMs, onLine(5000, 6), 1);
    EXPECT_EQ(rowBackgroundHz(dry.rows[6], dry.model), 0);
    EXPECT_EQ(rowFrequencyHz(dry.rows[22], dry.model), 1000);
    EXPECT_EQ(rowBackgroundHz(dry.rows[22], dry.model), 4);
}

TEST(DryRunLimits, LongProgramIsCutAtTheTimeLimit) {
    const DryRunResult dry = play("dwell 100h\nrepeat 20\n1000\nend repeat\n");
    EXPECT_EQ(dry.ending, Ending::cut);
    EXPECT_EQ(dry.cutBy, DryRunResult::Limit::time);
    EXPECT_EQ(dry.rowCount, 11u);
    EXPECT_EQ(dry.totalMs, hours(1100));
}

TEST(DryRunLimits, ProgramOfManyStepsIsCutAtTheStepLimit) {
    DryRunLimits limits;
    limits.maxRows = 500;
    const DryRunResult dry = play("dwell 0.001\nsweep 1 100000 1\n", GeneratorModel(), limits);
    EXPECT_EQ(dry.ending, Ending::cut);
    EXPECT_EQ(dry.cutBy, DryRunResult::Limit::rows);
    EXPECT_EQ(dry.rowCount, 500u);
    EXPECT_EQ(dry.rows.size(), 500u);
    // Steps of 1 ms whose 5-byte frequency command takes 2.6 ms on the line.
    EXPECT_EQ(dry.totalMs, onLine(0, 500 * 5));
}

TEST(DryRunLimits, ASweepBeyondTheLimitEndsAtOnce) {
    DryRunLimits limits;
    limits.maxRows = 1000;
    // Hundreds of billions of steps above channel B's limit: none is played, none is counted.
    const DryRunResult dry =
        play("program b\ndwell 1\nsweep 50001 99999999 0.001\n", GeneratorModel(), limits);
    EXPECT_EQ(dry.ending, Ending::finished);
    EXPECT_TRUE(dry.rows.empty());
    EXPECT_EQ(dry.totalMs, 0);
}

TEST(DryRunLimits, JumpsWithoutWaitsAreCut) {
    // Four billion passes through an empty block: finite, but nothing to play.
    DryRunLimits limits;
    limits.maxIdleJumps = 100000;
    const DryRunResult dry =
        play("repeat 4000000000\nend repeat\n1000\n", GeneratorModel(), limits);
    EXPECT_EQ(dry.ending, Ending::cut);
    EXPECT_EQ(dry.cutBy, DryRunResult::Limit::jumps);
    EXPECT_TRUE(dry.rows.empty());
}

TEST(DryRunLimits, ListKeepsTheFirstRowsAndCountsTheRest) {
    DryRunLimits limits;
    limits.keptRows = 100;
    const DryRunResult dry = play("dwell 0.5\nsweep 1 1000 1\n", GeneratorModel(), limits);
    EXPECT_EQ(dry.ending, Ending::finished);
    EXPECT_EQ(dry.rows.size(), 100u);
    EXPECT_EQ(dry.rowCount, 1000u);
    EXPECT_EQ(dry.droppedRows(), 900u);
    EXPECT_EQ(dry.totalMs, 500000);
    EXPECT_EQ(dry.droppedMs(), 450000);
    EXPECT_EQ(rowFrequencyHz(dry.rows.back(), dry.model), 100);
}

TEST(DryRunModels, LimitsDecideWhichStepsAreSkipped) {
    const std::string program = "dwell 1\nsweep 100000 200000 50000\n";
    GeneratorModel smallCrystal;  // channel A up to 156250 Hz
    smallCrystal.model = 1;
    smallCrystal.crystal = 0;
    // The sweep ends where it leaves the channel's range: 200000 Hz is not played.
    const DryRunResult narrow = play(program, smallCrystal);
    ASSERT_EQ(narrow.rows.size(), 2u);
    EXPECT_EQ(narrow.rows[0].kind, Kind::step);
    EXPECT_EQ(narrow.rows[1].kind, Kind::step);
    EXPECT_EQ(rowFrequencyHz(narrow.rows[1], smallCrystal), 150000);
    EXPECT_EQ(narrow.totalMs, 2000);

    const DryRunResult wide = play(program);
    ASSERT_EQ(wide.rows.size(), 3u);
    for (const TimelineRow& row : wide.rows) EXPECT_EQ(row.kind, Kind::step);
    EXPECT_EQ(wide.totalMs, 3000);
}

TEST(DryRunModels, TheCheckUsesTheModelsLimits) {
    GeneratorModel smallCrystal;
    smallCrystal.model = 2;
    smallCrystal.crystal = 0;
    const DryRunResult refused = play("dwell 1\n200000\n", smallCrystal);
    EXPECT_EQ(refused.ending, Ending::fault);
    EXPECT_EQ(refused.report, "ERROR: Frequency out of range\nnear line 2:\n   200000");
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_EQ(play("dwell 1\n200000\n").ending, Ending::finished);
}

TEST(DryRunRows, ShowTheSettingsInForceWhenTheStepPlays) {
    GeneratorModel model;
    model.model = 1;
    model.crystal = 1;
    model.clock = 0;
    const DryRunResult dry = play(
        "wave a sine\noffset 50\npulse 10 40\ndwell 2\n1000\nduty 25\n2000\npause 3\n"
        "backfreq b 0 50\n1234.5\n",
        model);
    ASSERT_EQ(dry.ending, Ending::finished);
    ASSERT_EQ(dry.rows.size(), 4u);
    struct Expected {
        Kind kind;
        std::int64_t startMs, lengthMs;
        std::uint32_t line;
        double hz, duty, backgroundHz;
    };
    // On the line: wave, offset and the pulse (10 bytes) before the first step, the duty
    // (2 bytes) after it, channel B silenced and back (12 bytes) in the pause, and held steady
    // (6 bytes) after it; a step's own frequency command is inside its dwell.
    const std::int64_t at2 = onLine(2000, 12), at4 = onLine(4000, 12), at7 = onLine(7000, 24);
    const Expected expected[] = {
        {Kind::step, 0, at2, 5, 1000, 50, 10},          // the start state's 50 percent
        {Kind::step, at2, at4 - at2, 7, 2000, 25, 10},  // the duty set after the first step
        {Kind::pause, at4, at7 - at4, 8, 2000, 25, 0},  // channel B silent, A plays on
        {Kind::step, at7, onLine(9000, 24) - at7, 10, 1234.5, 25, 0}  // channel B held steady
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const TimelineRow& row = dry.rows[i];
        EXPECT_EQ(row.kind, expected[i].kind) << i;
        EXPECT_EQ(row.startMs, expected[i].startMs) << i;
        EXPECT_EQ(row.lengthMs, expected[i].lengthMs) << i;
        EXPECT_EQ(row.line, expected[i].line) << i;
        EXPECT_EQ(row.channel, 0) << i;
        EXPECT_NEAR(rowFrequencyHz(row, model), expected[i].hz, 1e-9) << i;
        EXPECT_EQ(rowDutyPercent(row, model), expected[i].duty) << i;
        EXPECT_NEAR(rowBackgroundHz(row, model), expected[i].backgroundHz, 1e-9) << i;
        EXPECT_EQ(row.settings.wave, 0) << i;
        EXPECT_EQ(row.settings.offset, 63) << i;
    }
    EXPECT_EQ(dry.totalMs, onLine(9000, 24));
}

TEST(DryRunRows, FrequenciesReadAsTheRoundestValueOfTheirTuningWord) {
    // 7.83 Hz on channel A of a 50 MHz R2-B is the word 84, which 7.823 Hz gives as well.
    GeneratorModel model;
    model.model = 2;
    model.crystal = 1;
    const DryRunResult dry = play("dwell 1\n7.83, 1000, 999999.99\n", model);
    ASSERT_EQ(dry.rows.size(), 3u);
    EXPECT_EQ(dry.rows[0].settings.wordA, 84u);
    EXPECT_EQ(rowFrequencyHz(dry.rows[0], model), 7.8);
    EXPECT_EQ(rowFrequencyHz(dry.rows[1], model), 1000);
    EXPECT_EQ(rowFrequencyHz(dry.rows[2], model), 1000000);
    EXPECT_EQ(dry.rows[0].requestedHz, 7.83);
}

TEST(DryRunRows, ChannelAHeldHighShowsNoFrequency) {
    // On an R2-D, channel A is held high with a fixed word that is not a frequency.
    const DryRunResult dry = play("program b\ndwell 1\n100\n");
    ASSERT_EQ(dry.rows.size(), 1u);
    EXPECT_EQ(dry.rows[0].channel, 1);
    EXPECT_EQ(rowFrequencyHz(dry.rows[0], dry.model), 100);
    EXPECT_EQ(rowBackgroundHz(dry.rows[0], dry.model), 0);
    EXPECT_EQ(dry.rows[0].settings.wordA, 0x4CCCCCCDu);
}

}  // namespace
