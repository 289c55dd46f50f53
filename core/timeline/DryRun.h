#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/RunEvents.h"
#include "engine/StartPoint.h"
#include "generator/GeneratorModel.h"
#include "generator/GeneratorSettings.h"

// The dry run: a program played by the engine exactly as in a real run, but against a
// generator that only records (RecordingPort) and on a clock whose waits pass at once
// (VirtualClock). Nothing waits and no port is opened. It yields the run pass as a list of
// steps with their times, and the exact length of the run pass.

// One stretch of the run pass. Times are milliseconds from the start of the run pass.
struct TimelineRow {
    enum class Kind : std::uint8_t {
        step,     // a frequency on the program channel for the step's dwell
        skipped,  // a frequency beyond the channel's limit (or negative): nothing sent, no wait
        pause,    // a pause statement: channel B silenced
    };
    std::int64_t startMs = 0;
    std::int64_t lengthMs = 0;
    // Program time where the row begins (the dwells before it): a run started there plays it.
    std::int64_t programMs = 0;
    std::uint32_t line = 0;  // 1-based program line
    Kind kind = Kind::step;
    int channel = 0;         // the program channel: 0 A, 1 B
    double requestedHz = 0;  // the engine's frequency of a step (what a skipped step asked for)
    // What the generator had been told when the row's time began to run.
    GeneratorSettings settings;
};

// A program line whose steps the line cannot carry in their dwell: a step takes the time of its
// commands instead.
struct LineNote {
    std::uint32_t line = 0;   // 1-based
    int dwellMs = 0;          // the dwell asked for (the first such step's)
    std::int64_t stepUs = 0;  // what its commands take on the line
};

struct DryRunLimits {
    std::size_t keptRows = 100000;     // rows kept in the list; the rest only summed up
    std::uint64_t maxRows = 10000000;  // steps and pauses before the run is cut
    std::int64_t maxMs = std::int64_t{1000} * 3600 * 1000;  // program time before it is cut
    std::uint64_t maxIdleJumps = 10000000;  // jumps in a row with no time passing between
    std::size_t keptCommands = 100000;      // commands of the run pass kept in `commands`
    // A loop in which no time passes is a fault when it is met before the run has played more
    // steps, or jumped more times in a row without time, than these: the bounds of the check's
    // own search (LoopWithoutTime.h), so that every check gives the same verdict. Met later,
    // it counts as endless.
    std::uint64_t loopSearchRows = 20000;
    std::uint64_t loopSearchIdleJumps = 200000;
};

struct DryRunResult {
    enum class Ending {
        finished,  // the run pass ended by itself: totalMs is its exact length
        endless,   // its jumps repeat for ever, with time passing in each round
        cut,       // longer than a limit (see `cutBy`): played up to it
        fault,     // an error report (check pass or run pass, or a loop without time), in
                   // `report`
    };
    enum class Limit { none, time, rows, jumps };

    Ending ending = Ending::finished;
    Limit cutBy = Limit::none;
    std::string report;
    // The fault of `report` in parts: its line (1-based; 0 for none), column (0-based) and text.
    RunFault fault;
    // 1-based line of the goto closing a loop in which no time passes (then a fault); 0 for none.
    std::uint32_t loopWithoutTimeLine = 0;
    GeneratorModel model;
    DryRunLimits limits;
    // The check pass's estimate, as `--check` has always printed it.
    int estimateMs = 0;
    bool hasEstimate = false;

    // Every row's length together: the run pass on the line, each step the longer of its dwell
    // and its commands' time.
    std::int64_t totalMs = 0;
    // Played from a start point: whether the run got to it. Its rows then begin there, and
    // totalMs is still where the whole run ends.
    bool startReached = true;
    // Whether the run played a step or pause where a run started at the watched point begins
    // (always, for the top). False tells nothing when the run did not finish: a run started
    // there passes whole rounds of a loop over on its way, and may get beyond where this one
    // stopped.
    bool watchedReached = true;
    // The lines whose dwell the line cannot keep, in the order they were first met.
    std::vector<LineNote> lineNotes;
    std::uint64_t rowCount = 0;     // rows played, kept or not
    std::vector<TimelineRow> rows;  // the first limits.keptRows of them
    // The run pass's commands with their times (the first limits.keptCommands).
    std::vector<RecordedCommand> commands;

    // Rows played beyond those kept, and their time together.
    std::uint64_t droppedRows() const { return rowCount - rows.size(); }
    std::int64_t droppedMs() const;
};

// Plays `program` on a generator of the given model from `start`, noting whether it gets where
// a run started at `watched` begins. Never waits; memory stays within the limits.
DryRunResult dryRun(const std::string& program, const GeneratorModel& model,
                    const DryRunLimits& limits = DryRunLimits(),
                    const StartPoint& start = StartPoint(),
                    const StartPoint& watched = StartPoint());

// How many dry runs this process has made so far: what starting a run costs is counted, never
// timed.
std::uint64_t dryRunsMade();

// What a row shows: the program channel's frequency and duty as the generator received them,
// the other channel's frequency. A channel held steady (at 0 Hz) shows 0 Hz.
double rowFrequencyHz(const TimelineRow& row, const GeneratorModel& model);
double rowDutyPercent(const TimelineRow& row, const GeneratorModel& model);
double rowBackgroundHz(const TimelineRow& row, const GeneratorModel& model);
const char* rowKindName(TimelineRow::Kind kind);
