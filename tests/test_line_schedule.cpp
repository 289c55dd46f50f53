// Time on the line: every command occupies the line for its bytes, a step lasts the longer of
// its dwell and its commands' time, and the schedule the dry run gives is the one a run paced
// by the line keeps. All on clocks that a test drives, so the arithmetic is exact.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "ToolkitInit.h"
#include "engine/Engine.h"
#include "engine/LineSchedule.h"
#include "generator/LineTime.h"
#include "generator/RecordingPort.h"
#include "timeline/DryRun.h"
#include "timeline/TimelineText.h"

namespace {

using Kind = GeneratorCommand::Kind;

GeneratorModel modelNumber(int number) {
    GeneratorModel model;
    model.model = number;
    model.crystal = number == 4 ? 2 : 1;
    model.clock = number == 4 ? 2 : 0;
    return model;
}

// `bytes` on the line and `ms` of dwells, to the millisecond as the schedule rounds.
std::int64_t onLine(std::int64_t ms, std::int64_t bytes) {
    return ((ms * 1000000 + bytes * line::kByteNs) / 1000 + 500) / 1000;
}

TEST(LineTime, ACommandTakesItsBytesAtTheLinesSpeed) {
    EXPECT_EQ(line::kByteNs, 520834);  // 10 bits at 19200 baud, rounded up
    struct Case {
        Kind kind;
        int model;
        std::size_t bytes;
    } cases[] = {
        {Kind::reset, 1, 11},     {Kind::identify, 4, 1},   {Kind::frequencyA, 1, 4},
        {Kind::frequencyA, 3, 4}, {Kind::frequencyA, 4, 5}, {Kind::frequencyB, 4, 4},
        {Kind::dutyA, 1, 2},      {Kind::dutyB, 4, 2},      {Kind::wave, 2, 2},
        {Kind::offset, 4, 2},
    };
    for (const Case& c : cases) {
        const GeneratorModel model = modelNumber(c.model);
        EXPECT_EQ(line::commandBytes(c.kind, model), c.bytes)
            << GeneratorCommand{c.kind, 0}.letter() << " model " << c.model;
        // The same as the bytes the protocol writes.
        EXPECT_EQ(line::commandBytes(c.kind, model), protocol::encode({c.kind, 0}, model).size());
    }
}

TEST(LineSchedule, ACommandWaitsForTheLineAndAWaitForItsEnd) {
    LineSchedule schedule;
    schedule.send(2000);  // on the line until 2000
    EXPECT_EQ(schedule.now(), 0);
    EXPECT_EQ(schedule.nextFreeNs(), 2000);
    schedule.send(3000);  // held until 2000, then busy until 5000
    EXPECT_EQ(schedule.now(), 2000);
    EXPECT_EQ(schedule.nextFreeNs(), 5000);
    schedule.waitUntil(4000);  // the wait ends while the line still carries the command
    EXPECT_EQ(schedule.now(), 4000);
    EXPECT_EQ(schedule.nextFreeNs(), 5000);
    schedule.waitUntil(1000);  // a wait that ended already moves nothing
    EXPECT_EQ(schedule.now(), 4000);
    schedule.waitUntil(9000);
    EXPECT_EQ(schedule.nextFreeNs(), 9000);
    schedule.restartAt(100);
    EXPECT_EQ(schedule.now(), 100);
    EXPECT_EQ(schedule.nextFreeNs(), 100);
}

struct ScheduleCase {
    const char* name;
    std::string program;
    int model;
    std::int64_t totalMs;
    std::vector<LineNote> notes;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.name << " on model " << c.model;
}

std::int64_t bytesUs(std::int64_t bytes) {
    return bytes * line::kByteNs / 1000;
}

std::vector<ScheduleCase> scheduleCases() {
    return {
        {"steps the line carries", "dwell 0.1\n1000, 2000, 3000\n", 4, 300, {}},
        {"a frequency command longer than its dwell",
         "dwell 0.001\nsweep 1000 1009 1\n",
         4,
         onLine(0, 10 * 5),
         {{2, 1, bytesUs(5)}}},
        {"the narrower word of models 1 to 3",
         "dwell 0.001\nsweep 1000 1009 1\n",
         1,
         onLine(0, 10 * 4),
         {{2, 1, bytesUs(4)}}},
        {"a duty with each step",
         "dwell 0.002\nvduty 1000 20 3000 80\nsweep 1000 1010 5\n",
         4,
         onLine(0, 3 * 7),
         {{3, 2, bytesUs(7)}}},
        {"a gate with each step",
         "dwell 0.005\nvgate 0.5 0 50\nsweep 100 104 1\n",
         1,
         onLine(0, 5 * 10),
         {{3, 5, bytesUs(10)}}},
        {"the line keeps a dwell just longer than the commands",
         "dwell 0.004\nvduty 1000 20 3000 80\nsweep 1000 1010 5\n",
         4,
         12,
         {}},
        {"slow steps, then fast ones",
         "dwell 1\n100\ndwell 0.001\n200, 300\n",
         4,
         onLine(1000, 2 * 5),
         {{4, 1, bytesUs(5)}}},
        // The commands between steps take their time: wave, duty and offset before the first
        // step, a duty between the two.
        {"commands between steps",
         "wave a sine\nduty 30\noffset 20\ndwell 0.5\n100\nduty 40\n200\n",
         1,
         onLine(1000, 4 * 2),
         {}},
        // The pulse before the first step and channel B back after the pause take their time;
        // silencing it is part of the pause, as a step's commands are part of the step.
        {"a pause silences channel b and brings it back",
         "pulse 10 50\ndwell 0.1\n100\npause 0.2\n200\n",
         4,
         onLine(400, 6 + 6),
         {}},
        {"one note for each line",
         "dwell 0.001\nlabel a\nrepeat 3\n100\nend repeat\n",
         4,
         onLine(0, 3 * 5),
         {{4, 1, bytesUs(5)}}},
    };
}

class ScheduleOnTheLine : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleOnTheLine, GivesTheExactTimeAndNotesWhatTheLineCannotKeep) {
    const ScheduleCase& c = GetParam();
    ensureToolkit();
    const DryRunResult dry = dryRun(c.program, modelNumber(c.model));
    ASSERT_EQ(dry.ending, DryRunResult::Ending::finished) << dry.report;
    EXPECT_EQ(dry.totalMs, c.totalMs);
    std::int64_t rows = 0;
    for (const TimelineRow& row : dry.rows) rows += row.lengthMs;
    EXPECT_EQ(rows, dry.totalMs) << "the rows fill the run";
    ASSERT_EQ(dry.lineNotes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        EXPECT_EQ(dry.lineNotes[i].line, c.notes[i].line) << i;
        EXPECT_EQ(dry.lineNotes[i].dwellMs, c.notes[i].dwellMs) << i;
        EXPECT_EQ(dry.lineNotes[i].stepUs, c.notes[i].stepUs) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ScheduleOnTheLine, ::testing::ValuesIn(scheduleCases()));

TEST(LineNoteText, NamesTheLineTheDwellTheStepAndTheWholeRun) {
    struct Case {
        std::int64_t totalMs;
        const char* expected;
    };
    const Case cases[] = {
        {8, "note: line 2: steps of 1 ms take 2.6 ms on the line; the whole run lasts 8 ms"},
        {999, "note: line 2: steps of 1 ms take 2.6 ms on the line; the whole run lasts 999 ms"},
        {1000, "note: line 2: steps of 1 ms take 2.6 ms on the line; the whole run lasts 1.0 s"},
        {5211, "note: line 2: steps of 1 ms take 2.6 ms on the line; the whole run lasts 5.2 s"},
        {90500, "note: line 2: steps of 1 ms take 2.6 ms on the line; the whole run lasts 0h1m30s"},
    };
    DryRunResult result;
    for (const Case& c : cases) {
        result.totalMs = c.totalMs;
        EXPECT_EQ(lineNoteText({2, 1, 2604}, result), c.expected) << c.totalMs;
    }
    result.ending = DryRunResult::Ending::endless;
    EXPECT_EQ(lineNoteText({3, 1, 2083}, result),
              "note: line 3: steps of 1 ms take 2.1 ms on the line");
}

// Wake-ups on a machine busy with other work: most on time, every fifth one late by 8 ms; or
// all on time.
class LateWakeUps {
  public:
    explicit LateWakeUps(bool busy) : busy(busy) {}
    std::int64_t nextUs() { return busy && ++count % 5 == 0 ? 8000 : 0; }

  private:
    bool busy;
    long count = 0;
};

class LateClock : public FakeClock {
  public:
    explicit LateClock(LateWakeUps& late) : late(late) {}
    void sleepUs(std::int64_t us) override { FakeClock::sleepUs(us + late.nextUs()); }
    void waitUs(std::int64_t us, Wakeup& wake) override {
        FakeClock::waitUs(us + late.nextUs(), wake);
    }

  private:
    LateWakeUps& late;
};

// A generator behind a line that carries a command only when the one before has left it. Its
// driver holds up to `aheadNs` of commands, as the serial link's does; a command handed over
// earlier holds the sender (who wakes late, like every sleeper here) until then. With 0, the
// sender is held until the line is free. Records when each frequency command of channel A has
// reached the generator.
class LinePort : public GeneratorPort {
  public:
    LinePort(const GeneratorModel& model, FakeClock& clock, std::int64_t aheadNs, LateWakeUps& late)
        : model(model), clock(clock), recorder(model, clock), aheadNs(aheadNs), late(late) {}
    bool identify(GeneratorModel* found) override { return recorder.identify(found); }
    std::int64_t queuesAheadNs() const override { return aheadNs; }
    std::optional<std::int64_t> lineBusyForNs() const override {
        return std::max<std::int64_t>(0, freeNs - clock.nowUs() * 1000);
    }
    bool send(const GeneratorCommand& command) override {
        // When the sender lets go of the command, to the nanosecond the clock cannot show.
        std::int64_t handedNs = clock.nowUs() * 1000;
        if (handedNs < freeNs - aheadNs) {
            const std::int64_t lateUs = late.nextUs();
            clock.advanceUs((freeNs - aheadNs - handedNs + 999) / 1000 + lateUs);
            handedNs = freeNs - aheadNs + lateUs * 1000;
        }
        const std::int64_t startNs = std::max(freeNs, handedNs);
        freeNs = startNs + line::commandNs(command.kind, model);
        if (command.kind == Kind::frequencyA) arrivalsUs.push_back(freeNs / 1000);
        return recorder.send(command);
    }
    void discardQueued() override {}
    bool lineAlive() override { return true; }
    void close() override {}
    std::string failureText() const override { return {}; }
    std::string portName() const override { return "line"; }
    std::string modelName() const override { return recorder.modelName(); }

    std::vector<std::int64_t> arrivalsUs;

  private:
    GeneratorModel model;
    FakeClock& clock;
    RecordingPort recorder;
    std::int64_t aheadNs;
    LateWakeUps& late;
    std::int64_t freeNs = 0;
};

class StepTimes : public RunEvents {
  public:
    void passBegins(const Program&) override { inPass = true; }
    void stepBegan(const StepBegan& step) override {
        if (inPass) lineUs.push_back(step.lineUs);
    }
    void passEnds(std::int64_t us) override { endUs = us; }
    bool inPass = false;
    std::vector<std::int64_t> lineUs;
    std::int64_t endUs = -1;
};

struct PacedRun {
    std::vector<std::int64_t> arrivalsUs;  // frequency commands at the generator, the start's too
    std::vector<std::int64_t> stepLineUs;  // the steps on the schedule, as the run told them
    std::int64_t endLineUs = 0;
};

PacedRun playPaced(const std::string& program, const GeneratorModel& model,
                   std::int64_t aheadNs = 0, bool busyMachine = false) {
    LateWakeUps late(busyMachine);
    LateClock clock(late);
    LinePort port(model, clock, aheadNs, late);
    StepTimes times;
    Engine engine(port, program, times, clock);
    engine.run();
    return {port.arrivalsUs, times.lineUs, times.endUs};
}

// A wide start sequence (channel B pulses, a gate, duty, offset) before steps of 100 ms.
const char* const kSlowSteps =
    "wave a sine\nduty 30\noffset 20\npulse 10 50\ndwell 0.1\nsweep 1000 1500 100\n";

// Also with commands handed over ahead of the line: a step's dwell counts from when its
// frequency is on the line, not from the hand-over.
TEST(PacedRun, NoStepIsCutShortByTheLineTheFirstIncluded) {
    for (std::int64_t aheadNs : {std::int64_t{0}, line::kWriteAheadNs}) {
        for (int modelNo : {1, 4}) {
            const PacedRun run = playPaced(kSlowSteps, modelNumber(modelNo), aheadNs);
            // The start sequence's 0 Hz, then six steps.
            ASSERT_EQ(run.arrivalsUs.size(), 7u) << modelNo;
            for (std::size_t i = 1; i + 1 < run.arrivalsUs.size(); ++i) {
                EXPECT_NEAR(run.arrivalsUs[i + 1] - run.arrivalsUs[i], 100000, 2)
                    << "step " << i << " on model " << modelNo << ", " << aheadNs << " ns ahead";
            }
        }
    }
}

TEST(PacedRun, KeepsToTheScheduleOfTheDryRun) {
    ensureToolkit();
    const std::pair<const char*, int> programs[] = {
        {kSlowSteps, 1},
        {"dwell 0.001\nsweep 1000 1100 1\n", 4},
        {"dwell 0.002\nvduty 1000 20 3000 80\nsweep 1000 1200 5\n", 1},
        {"dwell 0.005\nvgate 0.5 0 50\nsweep 100 150 1\npause 0.01\n200\n", 4},
    };
    for (const auto& [program, modelNo] : programs) {
        const GeneratorModel model = modelNumber(modelNo);
        const PacedRun run = playPaced(program, model);
        const DryRunResult dry = dryRun(program, model);
        ASSERT_EQ(dry.ending, DryRunResult::Ending::finished) << program;
        EXPECT_EQ((run.endLineUs + 500) / 1000, dry.totalMs) << program;
        // The generator hears each step's frequency the schedule's distance after the first.
        ASSERT_GE(run.arrivalsUs.size(), 2u);
        ASSERT_EQ(run.stepLineUs.size() + 1, run.arrivalsUs.size()) << program;
        const std::int64_t firstArrival = run.arrivalsUs[1];
        const std::int64_t firstLine = run.stepLineUs[0];
        for (std::size_t i = 1; i < run.stepLineUs.size(); ++i) {
            EXPECT_NEAR(run.arrivalsUs[i + 1] - firstArrival, run.stepLineUs[i] - firstLine, 2)
                << program << " step " << i;
        }
    }
}

// From the first step's frequency at the generator to the last one's, against the schedule.
struct Drift {
    std::int64_t realUs = 0;
    std::int64_t scheduleUs = 0;
};

Drift playOnABusyMachine(const std::string& program, int modelNo, std::int64_t aheadNs) {
    const PacedRun run = playPaced(program, modelNumber(modelNo), aheadNs, true);
    EXPECT_GE(run.arrivalsUs.size(), 3u);
    EXPECT_EQ(run.stepLineUs.size() + 1, run.arrivalsUs.size());
    if (run.arrivalsUs.size() < 3 || run.stepLineUs.size() + 1 != run.arrivalsUs.size()) return {};
    return {run.arrivalsUs.back() - run.arrivalsUs[1], run.stepLineUs.back() - run.stepLineUs[0]};
}

const char* const kLineBoundPrograms[] = {
    "dwell 0.001\nsweep 1000 1100 1\n",
    "dwell 0.002\nvduty 1000 20 3000 80\nsweep 1000 1200 5\n",
    "dwell 0.003\nvgate 0.5 0 50\nsweep 100 150 1\n",
};

TEST(PacedRun, LateWakeUpsLeaveNoGapOnALineThatQueues) {
    for (const char* program : kLineBoundPrograms) {
        for (int modelNo : {1, 4}) {
            const Drift drift = playOnABusyMachine(program, modelNo, line::kWriteAheadNs);
            EXPECT_NEAR(drift.realUs, drift.scheduleUs, 2) << program << " on model " << modelNo;
        }
    }
}

// The fixture's own check: a sender held until the line is free loses the late wake-ups.
TEST(PacedRun, LateWakeUpsDelayASenderHeldUntilTheLineIsFree) {
    const Drift drift = playOnABusyMachine(kLineBoundPrograms[0], 1, 0);
    EXPECT_GT(drift.realUs, drift.scheduleUs + 20 * 1000);
}

}  // namespace
