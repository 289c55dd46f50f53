// A run that starts at a point of its program is the same run from there on: the generator is
// told the state it would have at that step, and gets the same commands after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ModelOf.h"
#include "ToolkitInit.h"
#include "clock/VirtualClock.h"
#include "engine/EarlyEnd.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "engine/StartPoint.h"
#include "generator/RecordingPort.h"
#include "language/Parse.h"
#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"
#include "timeline/RunPlan.h"
#include "timeline/StartReach.h"

namespace {

std::string readExample(const std::string& name) {
    std::ifstream file(std::string(ZELT_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A step or pause statement as the generator meets it.
struct Row {
    bool pause = false;
    std::uint32_t line = 0;  // the statement's, 1-based
    int channel = 0;         // the program channel
    std::int64_t programMs = 0;
    std::int64_t lineUs = 0;
    int lengthMs = 0;
    GeneratorSettings settings;  // what the generator holds when it begins to play
    std::size_t commandsBefore = 0;
};

// Each row with the generator's state and the commands so far; stops after `most` rows.
class RowLog : public RunEvents {
  public:
    RowLog(RecordingPort& port, PlayControls& controls, std::size_t most)
        : port(port), controls(controls), most(most) {}
    void passBegins(const Program&) override { inPass = true; }
    void stepBegan(const StepBegan& step) override {
        if (inPass)
            add(false, step.statementLine, step.channel, step.programMs, step.lineUs, step.dwellMs);
    }
    void pauseBegan(const PauseBegan& pause) override {
        add(true, pause.line, pause.channel, pause.programMs, pause.lineUs, pause.lengthMs);
    }
    std::vector<Row> rows;

  private:
    void add(bool pause, std::uint32_t line, int channel, std::int64_t ms, std::int64_t us,
             int length) {
        if (rows.size() >= most) {
            controls.stop();
            return;
        }
        rows.push_back({pause, line, channel, ms, us, length, port.settings(), port.log().size()});
    }
    RecordingPort& port;
    PlayControls& controls;
    std::size_t most;
    bool inPass = false;
};

constexpr std::size_t kMostRows = 400;  // an endless program's run is cut here

struct Played {
    std::vector<Row> rows;
    std::vector<RecordedCommand> commands;  // from the start of the run, identification on
    bool reachedStart = false;
};

Played play(const std::string& program, const GeneratorModel& model, const StartPoint& start,
            std::size_t mostRows) {
    VirtualClock clock;
    RecordingPort port(model, clock);
    port.startLog(2000000);
    PlayControls* controls = nullptr;
    EventFanOut events;
    Engine engine(port, program, events, clock);
    engine.setStartCheck(checkBeforeRun);
    controls = &engine.controls();
    RowLog log(port, *controls, mostRows);
    events.add(&log);
    engine.setStartPoint(start);
    engine.run();
    return {log.rows, port.log(), engine.reachedStart()};
}

struct Position {
    std::string why;
    std::size_t row;
};

// Where to start: spread over the run, and the places where a run's state is hardest to
// rebuild, when the program has them.
std::vector<Position> positionsIn(const std::vector<Row>& rows, const std::string& program) {
    std::vector<Position> positions;
    const std::size_t n = rows.size();
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, n / 4, n / 2, 3 * n / 4, n - 1})
        if (at < n) positions.push_back({"row " + std::to_string(at), at});
    for (std::size_t i = 0; i < n; ++i) {
        if (rows[i].pause) {
            positions.push_back({"a pause statement", i});
            break;
        }
    }
    // A row that plays again: inside a repeat, or after a goto back.
    for (std::size_t i = 1; i < n; ++i) {
        bool again = false;
        for (std::size_t j = 0; j < i && !again; ++j) again = rows[j].line == rows[i].line;
        if (again) {
            positions.push_back({"a line played again (repeat or goto)", i});
            break;
        }
    }
    if (program.find("goto") != std::string::npos && n > 30)
        positions.push_back({"after a goto", n - 5});
    return positions;
}

void expectSameFrom(const Played& whole, std::size_t row, const Played& resumed,
                    const std::string& where) {
    ASSERT_TRUE(resumed.reachedStart) << where;
    ASSERT_FALSE(resumed.rows.empty()) << where;
    const Row& expected = whole.rows[row];
    const Row& first = resumed.rows.front();
    EXPECT_EQ(first.pause, expected.pause) << where;
    EXPECT_EQ(first.line, expected.line) << where;
    EXPECT_EQ(first.programMs, expected.programMs) << where;
    EXPECT_EQ(first.lineUs, expected.lineUs) << where;
    const GeneratorSettings& a = first.settings;
    const GeneratorSettings& b = expected.settings;
    EXPECT_EQ(a.wordA, b.wordA) << where;
    EXPECT_EQ(a.wordB, b.wordB) << where;
    EXPECT_EQ(a.dutyA, b.dutyA) << where;
    EXPECT_EQ(a.dutyB, b.dutyB) << where;
    EXPECT_EQ(a.wave, b.wave) << where;
    EXPECT_EQ(a.offset, b.offset) << where;
    // The commands after the first row's begin, as far as both runs went.
    const std::size_t from = expected.commandsBefore;
    const std::size_t fromResumed = first.commandsBefore;
    // A run cut at its last row ends there with the resting sequence.
    const auto played = [](const Played& run) {
        return run.rows.size() >= kMostRows ? run.rows.back().commandsBefore : run.commands.size();
    };
    const std::size_t count = std::min(played(whole) - from, played(resumed) - fromResumed);
    if (row + 1 < whole.rows.size()) {
        EXPECT_GT(count, 0u) << where;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const RecordedCommand& x = whole.commands[from + i];
        const RecordedCommand& y = resumed.commands[fromResumed + i];
        ASSERT_TRUE(x.letter == y.letter && x.value == y.value)
            << where << ": command " << i << " after the start: " << y.letter << " " << y.value
            << " instead of " << x.letter << " " << x.value;
    }
    // The rows after it are the same as well, at the same times.
    const std::size_t rows = std::min(whole.rows.size() - row, resumed.rows.size());
    for (std::size_t i = 1; i < rows; ++i) {
        EXPECT_EQ(resumed.rows[i].line, whole.rows[row + i].line) << where << " row " << i;
        EXPECT_EQ(resumed.rows[i].lineUs, whole.rows[row + i].lineUs) << where << " row " << i;
    }
}

struct ExampleCase {
    std::string name;
    GeneratorModel model;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.name << " on model " << c.model.model;
}

class StartPointOfExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(StartPointOfExample, ResumedRunIsTheSameRunFromThere) {
    ensureToolkit();
    const ExampleCase& c = GetParam();
    const std::string program = readExample(c.name);
    ASSERT_FALSE(program.empty());
    const Played whole = play(program, c.model, StartPoint(), kMostRows);
    ASSERT_GT(whole.rows.size(), 3u);
    for (const Position& at : positionsIn(whole.rows, program)) {
        const Row& row = whole.rows[at.row];
        // A moment inside the row starts the row from its beginning.
        const std::int64_t inside = row.programMs + row.lengthMs / 2;
        const Played resumed = play(program, c.model, StartPoint::at(inside), kMostRows);
        expectSameFrom(whole, at.row, resumed,
                       c.name + " at " + std::to_string(inside) + " ms, " + at.why);
    }
    // From a line: its first step.
    for (std::size_t i : {std::size_t{0}, whole.rows.size() / 2}) {
        std::size_t first = i;
        while (first > 0 && whole.rows[first - 1].line == whole.rows[i].line) --first;
        for (std::size_t j = 0; j < first; ++j)
            if (whole.rows[j].line == whole.rows[i].line) first = j;
        const Played resumed =
            play(program, c.model, StartPoint::fromLine(whole.rows[i].line), kMostRows);
        expectSameFrom(whole, first, resumed,
                       c.name + " from line " + std::to_string(whole.rows[i].line));
    }
}

// The generator hears no frequency on the program channel before the start step's own: not
// the one the step before played, nor 0 Hz. A step's row is where its commands are out.
void expectStepsOwnFrequencyFirst(const Played& whole, std::size_t row, const Played& resumed,
                                  const std::string& where) {
    ASSERT_TRUE(resumed.reachedStart) << where;
    ASSERT_FALSE(resumed.rows.empty()) << where;
    const Row& step = whole.rows[row];
    if (step.pause) return;  // a pause keeps the frequency the run was playing
    const char letter = step.channel == 0 ? 'N' : 'n';
    const std::uint32_t own = step.channel == 0 ? step.settings.wordA : step.settings.wordB;
    const std::vector<RecordedCommand>& sent = resumed.commands;
    const auto first = std::find_if(sent.begin(), sent.end(), [letter](const RecordedCommand& c) {
        return c.letter == letter;
    });
    ASSERT_NE(first, sent.end()) << where;
    EXPECT_EQ(first->value, own) << where << ": the first frequency on the program channel";
    EXPECT_LT(static_cast<std::size_t>(first - sent.begin()), resumed.rows.front().commandsBefore)
        << where << ": it is the start step's own command";
}

TEST_P(StartPointOfExample, TheProgramChannelHearsTheStartStepsOwnFrequencyFirst) {
    ensureToolkit();
    const ExampleCase& c = GetParam();
    const std::string program = readExample(c.name);
    const Played whole = play(program, c.model, StartPoint(), kMostRows);
    ASSERT_GT(whole.rows.size(), 3u);
    std::vector<Position> positions = positionsIn(whole.rows, program);
    // Every step of the first rows besides: each follows another frequency, or the start's 0 Hz.
    for (std::size_t i = 0; i < std::min<std::size_t>(whole.rows.size(), 12); ++i)
        positions.push_back({"row " + std::to_string(i), i});
    for (const Position& at : positions) {
        const Row& row = whole.rows[at.row];
        const std::int64_t inside = row.programMs + row.lengthMs / 2;
        expectStepsOwnFrequencyFirst(whole, at.row,
                                     play(program, c.model, StartPoint::at(inside), 2),
                                     c.name + " at " + std::to_string(inside) + " ms, " + at.why);
        std::size_t first = 0;
        while (whole.rows[first].line != row.line) ++first;
        expectStepsOwnFrequencyFirst(whole, first,
                                     play(program, c.model, StartPoint::fromLine(row.line), 2),
                                     c.name + " from line " + std::to_string(row.line));
    }
}

// Every example there is, on a model of each kind of channel A.
std::vector<ExampleCase> exampleCases() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZELT_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".frq") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<ExampleCase> cases;
    for (const std::string& name : names)
        for (const GeneratorModel& model : {modelOf(1, 1, 0), modelOf(4, 2, 2)})
            cases.push_back({name, model});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Examples, StartPointOfExample, ::testing::ValuesIn(exampleCases()));

TEST(StartPoint, InsideASweepAFuzzBandAndAPause) {
    ensureToolkit();
    const std::string program =
        "pulse 5 30\ndwell 1\nsweep 100 200 10\nfuzz 4 1\ndwell 6\n300\nfuzz 0 0\npause 2\n"
        "vgate 0.5 0 40\n400\n";
    const Played whole = play(program, modelOf(2, 0, 1), StartPoint(), kMostRows);
    // 11 steps of the sweep (row 4: 140 Hz), 9 of the fuzz band (row 13: 298 Hz), the pause
    // (row 20) and 400 Hz with its gate.
    ASSERT_EQ(whole.rows.size(), 22u);
    for (std::size_t row : {std::size_t{4}, std::size_t{13}, std::size_t{20}, std::size_t{21}}) {
        const std::int64_t at = whole.rows[row].programMs + whole.rows[row].lengthMs - 1;
        expectSameFrom(whole, row, play(program, modelOf(2, 0, 1), StartPoint::at(at), kMostRows),
                       "row " + std::to_string(row));
    }
}

TEST(StartPoint, TheStepsOwnFrequencyFirstAfterSettingsAndAGate) {
    ensureToolkit();
    const struct {
        const char* why;
        const char* program;
    } cases[] = {
        {"duty, wave, offset and channel B set before",
         "dwell 1\nduty 30\nwave a sine\noffset 20\nbackfreq b 50 25\n1000\n2000\n3000\n4000\n"},
        {"a gate on channel B with each step", "dwell 1\nvgate 0.5 0 40\n1000\n2000\n3000\n"},
        {"channel B as the program channel", "dwell 1\nprogram b\n1000\n2000\n3000\n"},
        {"after a pause", "dwell 1\n1000\npause 1\n2000\n3000\n"},
    };
    for (const auto& c : cases) {
        for (const GeneratorModel& model : {modelOf(1, 1, 0), modelOf(4, 2, 2)}) {
            const Played whole = play(c.program, model, StartPoint(), kMostRows);
            for (std::size_t row = 0; row < whole.rows.size(); ++row) {
                const std::string where = std::string(c.why) + ", model " +
                                          std::to_string(model.model) + ", row " +
                                          std::to_string(row);
                expectStepsOwnFrequencyFirst(
                    whole, row,
                    play(c.program, model, StartPoint::at(whole.rows[row].programMs), 2), where);
            }
        }
    }
}

// The row of the whole run that plays at `ms`.
std::size_t rowAt(const std::vector<Row>& rows, std::int64_t ms) {
    std::size_t at = 0;
    while (at + 1 < rows.size() && rows[at + 1].programMs <= ms) ++at;
    return at;
}

// A time far into a loop, beyond any count of steps a seek could play one by one: the way there
// passes over whole rounds, and the run plays from there as the run from the top would.
TEST(StartPoint, FarIntoALoopTheRunGoesOnAsFromTheTop) {
    ensureToolkit();
    const std::int64_t hour = 3600000;
    // A thousand rounds take whole microseconds on the line whatever their bytes, so the
    // rounds passed over, a multiple of it, move the line's time by an exact amount.
    const std::int64_t thousand = 1000;
    const std::string endless = "dwell 0.001\nlabel top\n1000, 2000\ngoto top\n";
    const struct {
        const char* why;
        std::string program;
        std::int64_t nearMs;   // a moment the run from the top plays
        std::int64_t roundMs;  // the loop's round in program time
        std::int64_t rounds;   // how far beyond it the start lies
    } cases[] = {
        {"an endless goto loop", endless, 1000, 2, 5000 * thousand},
        {"the same, 100000 hours on", endless, 1001, 2, 100000 * hour / 2},
        {"a long repeat block", "dwell 0.001\nrepeat 30000000\n100\n200\nend repeat\n300\n", 1000,
         2, 20000 * thousand},
        {"nested blocks and a pause in an endless loop", readExample("loops.frq"), 2690000, 615000,
         10 * thousand},
    };
    const GeneratorModel model = modelOf(4, 2, 2);
    for (const auto& c : cases) {
        ASSERT_EQ(c.rounds % thousand, 0) << c.why;
        const std::int64_t farMs = c.nearMs + c.rounds * c.roundMs;
        const Played whole = play(c.program, model, StartPoint(), 25000);
        const std::size_t near = rowAt(whole.rows, c.nearMs);
        const std::size_t later = rowAt(whole.rows, c.nearMs + thousand * c.roundMs);
        ASSERT_EQ(whole.rows[later].line, whole.rows[near].line) << c.why;
        const std::int64_t thousandUs = whole.rows[later].lineUs - whole.rows[near].lineUs;
        const Played far = play(c.program, model, StartPoint::at(farMs), 6);
        ASSERT_TRUE(far.reachedStart) << c.why;
        EXPECT_EQ(planRun(c.program, model, StartPoint::at(farMs)).startNotReached, "") << c.why;
        ASSERT_EQ(far.rows.size(), 6u) << c.why;
        for (std::size_t i = 0; i < far.rows.size(); ++i) {
            const Row& a = far.rows[i];
            const Row& b = whole.rows[near + i];
            const std::string where = std::string(c.why) + " row " + std::to_string(i);
            EXPECT_EQ(a.line, b.line) << where;
            EXPECT_EQ(a.pause, b.pause) << where;
            EXPECT_EQ(a.programMs, b.programMs + c.rounds * c.roundMs) << where;
            EXPECT_EQ(a.lineUs, b.lineUs + c.rounds / thousand * thousandUs) << where;
            EXPECT_EQ(a.settings.wordA, b.settings.wordA) << where;
            EXPECT_EQ(a.settings.wordB, b.settings.wordB) << where;
            EXPECT_EQ(a.settings.dutyA, b.settings.dutyA) << where;
            EXPECT_EQ(a.settings.dutyB, b.settings.dutyB) << where;
            EXPECT_EQ(a.settings.offset, b.settings.offset) << where;
        }
        // The commands from the first row on, as the run from the top sends them.
        const std::size_t count = far.rows.back().commandsBefore - far.rows.front().commandsBefore;
        for (std::size_t i = 0; i < count; ++i) {
            const RecordedCommand& x = whole.commands[whole.rows[near].commandsBefore + i];
            const RecordedCommand& y = far.commands[far.rows.front().commandsBefore + i];
            EXPECT_TRUE(x.letter == y.letter && x.value == y.value) << c.why << " command " << i;
        }
    }
}

TEST(StartPoint, APointNeverReachedPlaysNothingAndIsTold) {
    ensureToolkit();
    const std::string program = "dwell 1\n100\n200\nlabel never\n300\ngoto end\n400\nlabel end\n";
    struct Case {
        const char* why;
        StartPoint start;
    } cases[] = {
        {"at the end", StartPoint::at(3000)},
        {"beyond the end", StartPoint::at(99999)},
        {"a line without a step", StartPoint::fromLine(4)},
        {"a line beyond the program", StartPoint::fromLine(40)},
        {"a line a goto passes over", StartPoint::fromLine(7)},
    };
    for (const Case& c : cases) {
        const Played played = play(program, modelOf(1, 1, 0), c.start, kMostRows);
        EXPECT_FALSE(played.reachedStart) << c.why;
        EXPECT_TRUE(played.rows.empty()) << c.why;
        const DryRunResult dry = dryRun(program, modelOf(1, 1, 0), DryRunLimits(), c.start);
        EXPECT_FALSE(dry.startReached) << c.why;
        EXPECT_EQ(dry.ending, DryRunResult::Ending::finished) << c.why << ": no fault";
        EXPECT_TRUE(dry.rows.empty()) << c.why;
    }
    EXPECT_TRUE(
        dryRun(program, modelOf(1, 1, 0), DryRunLimits(), StartPoint::at(2999)).startReached);
    // An endless program never gets to a line it never plays: the way there is bounded.
    DryRunLimits limits;
    limits.keptRows = 0;
    const DryRunResult endless = dryRun("dwell 0.001\nlabel a\n100\ngoto a\n200\n",
                                        modelOf(1, 1, 0), limits, StartPoint::fromLine(5));
    EXPECT_FALSE(endless.startReached);
}

TEST(StartPoint, ResumedDryRunBeginsAtTheStepAndEndsWithTheWholeRun) {
    ensureToolkit();
    const std::string program = "dwell 1\nduty 20\n100, 200, 300\npause 1\n400\n";
    const DryRunResult whole = dryRun(program, modelOf(4, 2, 2));
    const DryRunResult resumed =
        dryRun(program, modelOf(4, 2, 2), DryRunLimits(), StartPoint::at(1500));
    ASSERT_EQ(whole.rows.size(), 5u);
    ASSERT_EQ(resumed.rows.size(), 4u);
    EXPECT_EQ(resumed.totalMs, whole.totalMs);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(resumed.rows[i].startMs, whole.rows[i + 1].startMs) << i;
        EXPECT_EQ(resumed.rows[i].lengthMs, whole.rows[i + 1].lengthMs) << i;
        EXPECT_EQ(resumed.rows[i].line, whole.rows[i + 1].line) << i;
    }
}

// The window and zelt-run name the same reason for a point the run never gets to.
TEST(StartPoint, TheReasonAPointIsNeverReached) {
    ensureToolkit();
    const std::string program = "dwell 1\n100\n200\nlabel never\n300\ngoto end\n400\nlabel end\n";
    const struct {
        StartPoint start;
        const char* reason;
    } cases[] = {
        {StartPoint::at(3000), "beyond the end of the program"},
        {StartPoint::fromLine(4), "the line plays no step"},
        {StartPoint::fromLine(1), "the line plays no step"},    // not the start state's moment
        {StartPoint::fromLine(40), "the program has 9 lines"},  // the empty one after the break
        {StartPoint::fromLine(7), "the run never plays a step of this line"},
        {StartPoint::at(2999), ""},
        {StartPoint::fromLine(5), ""},
        {StartPoint(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planRun(program, modelOf(1, 1, 0), c.start).startNotReached, c.reason)
            << startPointText(c.start);
    EXPECT_EQ(planRun("1000\nbogus\n", modelOf(1, 1, 0), StartPoint::fromLine(9)).startNotReached,
              "")
        << "a faulty program: the run reports its fault";
}

// A click on the timeline starts the run at the row's program time: from there the run plays
// that very row first, also where the line makes steps longer than their dwell.
TEST(StartPoint, EachRowTellsTheProgramTimeARunStartedThereBeginsAt) {
    ensureToolkit();
    const std::string program = "dwell 0.001\nsweep 1000 1010 2\ndwell 1\n500\npause 1\n600\n";
    const DryRunResult whole = dryRun(program, modelOf(1, 1, 0));
    ASSERT_EQ(whole.rows.size(), 9u);
    EXPECT_LT(whole.rows.back().programMs, whole.rows.back().startMs) << "the line's time counts";
    for (std::size_t i = 0; i < whole.rows.size(); ++i) {
        const TimelineRow& row = whole.rows[i];
        const DryRunResult from =
            dryRun(program, modelOf(1, 1, 0), DryRunLimits(), StartPoint::at(row.programMs));
        ASSERT_FALSE(from.rows.empty()) << i;
        EXPECT_EQ(from.rows.front().startMs, row.startMs) << i;
        EXPECT_EQ(from.rows.front().line, row.line) << i;
        EXPECT_EQ(from.rows.front().kind, row.kind) << i;
        EXPECT_EQ(from.rows.front().programMs, row.programMs) << i;
    }
}

// Resume offers to go on after Stop, a signal or a lost generator, once the run got past the
// program's first step; never after its own end or a fault, which the same program would meet
// again, nor from inside the first step, where going on would only run the program again.
TEST(EarlyEnd, OnlyAnInterruptedRunPastTheFirstStepCanBeResumed) {
    enum class Played { nothing, firstStep, secondStep, pauseThenStep, laterStep };
    const struct {
        EndReason reason;
        Played played;
        bool resumable;
    } cases[] = {
        {EndReason::stopped, Played::secondStep, true},
        {EndReason::signal, Played::secondStep, true},
        {EndReason::generatorLost, Played::secondStep, true},
        {EndReason::stopped, Played::pauseThenStep, true},
        {EndReason::stopped, Played::laterStep, true},  // a run from a later point, stopped at once
        {EndReason::finished, Played::secondStep, false},
        {EndReason::fault, Played::secondStep, false},
        {EndReason::stopped, Played::nothing, false},
        {EndReason::stopped, Played::firstStep, false},
    };
    EarlyEnd watch;
    for (const auto& c : cases) {
        watch.reset();
        if (c.played != Played::nothing) watch.passBegins(parseProgram(""));
        if (c.played == Played::pauseThenStep) watch.pauseBegan({2, 0, 1000, 0});
        if (c.played == Played::firstStep || c.played == Played::secondStep)
            watch.stepBegan({3, 3, 0, 1000.0, 1000, 0});
        if (c.played != Played::nothing && c.played != Played::firstStep)
            watch.stepBegan({4, 4, 0, 2000.0, 1000, 1000});
        watch.ended({c.reason, 1500, 1600000});
        const std::optional<std::int64_t> at = watch.resumeAtMs();
        EXPECT_EQ(at.has_value(), c.resumable)
            << endReasonName(c.reason) << " " << static_cast<int>(c.played);
        if (at) {
            EXPECT_EQ(*at, 1500) << "program time, not the line's";
        }
    }
    watch.reset();
    EXPECT_FALSE(watch.resumeAtMs().has_value());
}

TEST(StartTime, ReadsTimesAsProgramsWriteThem) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t ms;
    } cases[] = {
        // A bare number is seconds, decimals to the millisecond.
        {"45", true, 45000},
        {"0", true, 0},
        {"2.5", true, 2500},
        {"0.001", true, 1},
        {"90.450", true, 90450},
        // Units as a dwell takes them.
        {"90s", true, 90000},
        {"1m30s", true, 90000},
        {"0h1m30s", true, 90000},
        {"0h1m30.250s", true, 90250},
        {"1h2m5s", true, 3725000},
        {"2m", true, 120000},
        {"1h", true, 3600000},
        {"1.5m", true, 90000},
        // Colons: m:s and h:m:s.
        {"1:30", true, 90000},
        {"1:00:30", true, 3630000},
        {"0:00.5", true, 500},
        {"90:00", true, 5400000},
        {"1500ms", true, 1500},
        {"0ms", true, 0},
        // Garbage.
        {"", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"5x", false, 0},
        {"1m1h", false, 0},
        {"1h1h", false, 0},
        {"1h30", false, 0},
        {"h", false, 0},
        {"ms", false, 0},
        {"1.5ms", false, 0},
        {"1s500ms", false, 0},
        {"1:60", false, 0},
        {"1:60:00", false, 0},
        {"1:2:3:4", false, 0},
        {":30", false, 0},
        {"1:", false, 0},
        {"1:30s", false, 0},
        {"1.5:30", false, 0},
        {"1..5", false, 0},
        {" 5", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t ms = -1;
        EXPECT_EQ(parseStartTime(c.text, &ms), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

// The resume hint writes its time with startTimeText: read back, it is the same millisecond.
TEST(StartTime, WrittenTimeReadsBackExactly) {
    const struct {
        std::int64_t ms;
        const char* text;
    } written[] = {
        {0, "0h0m0s"},       {1, "0h0m0.001s"},       {50, "0h0m0.050s"},
        {90000, "0h1m30s"},  {90250, "0h1m30.250s"},  {3599999, "0h59m59.999s"},
        {3600000, "1h0m0s"}, {3725010, "1h2m5.010s"},
    };
    for (const auto& w : written) EXPECT_EQ(startTimeText(w.ms), w.text) << w.ms;
    // Every millisecond of the first minutes, and far ones where a double's digits run short.
    std::vector<std::int64_t> times;
    for (std::int64_t ms = 0; ms < 200000; ms += 7) times.push_back(ms);
    for (std::int64_t ms : {std::int64_t{3599999999}, std::int64_t{359999999999},
                            std::int64_t{1000} * 3600 * 1000 - 1})
        times.push_back(ms);
    for (std::int64_t ms : times) {
        std::int64_t read = -1;
        ASSERT_TRUE(parseStartTime(startTimeText(ms), &read)) << startTimeText(ms);
        EXPECT_EQ(read, ms) << startTimeText(ms);
    }
}

}  // namespace
