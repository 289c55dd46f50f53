#include "timeline/DryRun.h"

#include <atomic>

#include "clock/VirtualClock.h"
#include "engine/Engine.h"
#include "generator/GeneratorProtocol.h"
#include "generator/RecordingPort.h"
#include "language/ErrorReport.h"
#include "timeline/LoopWithoutTime.h"

namespace {

// The player rests once for this many jumps in a row without a wait.
constexpr std::uint64_t kJumpsPerRest = 1000;
// Program lines named in notes about the line, at most.
constexpr std::size_t kMostNotes = 20;

std::atomic<std::uint64_t> dryRuns{0};

// Builds the result from the run's events and what its generator records.
class Recorder : public RunEvents {
  public:
    Recorder(RecordingPort& port, VirtualClock& clock, DryRunResult& result)
        : port(port), result(result), limits(result.limits) {
        clock.onAdvance([this](std::int64_t) { noteSettings(); });
        clock.onRest([this](long rests) {
            const std::uint64_t idleJumps = static_cast<std::uint64_t>(rests) * kJumpsPerRest;
            if (idleJumps >= limits.loopSearchIdleJumps) pastLoopSearch = true;
            if (idleJumps >= limits.maxIdleJumps) cut(DryRunResult::Limit::jumps);
        });
    }

    void playing(PlayControls& runControls) { controls = &runControls; }
    void watching(const StartPoint& point) {
        watched = point;
        result.watchedReached = point.fromTop();
    }
    // Played from a start point: the first row begins where it is, not with the pass.
    void resuming(bool on) { resumed = on; }

    void passBegins(const Program& played) override {
        program = &played;
        ranPass = true;
        inPass = true;
        port.startLog(limits.keptCommands);
    }

    void passEnds(std::int64_t lineUs) override {
        closeRow(lineUs);
        port.stopLog();
        inPass = false;
    }

    // A row begins where its step's commands begin to go out on the line.
    void stepCommandsBegin(std::int64_t lineUs) override {
        if (!inPass) return;  // the start state's moment at 0 Hz
        stepRowOpen = beginRow(TimelineRow::Kind::step, 0, 0, lineUs);
    }

    void stepBegan(const StepBegan& step) override {
        if (!inPass || !stepRowOpen) return;
        stepRowOpen = false;
        open.line = step.statementLine;
        open.channel = step.channel;
        open.requestedHz = step.hz;
        open.programMs = step.programMs;
        noteWatched(step.statementLine, step.programMs, step.dwellMs);
        waitedMs += step.dwellMs;
        // Its commands are out: what the generator plays from now on.
        noteSettings();
        if (step.commandsUs > std::int64_t{step.dwellMs} * 1000)
            noteSlowLine(step.statementLine, step.dwellMs, step.commandsUs);
    }

    void stepPassedOver(const StepPassedOver& step) override {
        if (!inPass) return;
        if (!beginRow(TimelineRow::Kind::skipped, step.line, step.channel, step.lineUs)) return;
        open.requestedHz = step.hz;
        open.programMs = step.programMs;
        closeRow(step.lineUs);
    }

    void pauseBegan(const PauseBegan& pause) override {
        if (!inPass) return;
        waitedMs += pause.lengthMs;
        if (beginRow(TimelineRow::Kind::pause, pause.line, pause.channel, pause.lineUs)) {
            open.programMs = pause.programMs;
            noteWatched(pause.line, pause.programMs, pause.lengthMs);
        }
    }

    void jumped(const JumpState& state) override {
        // Brent's cycle search: one saved state, moved ahead at every power of two. The jumps
        // that repeat a state repeat the whole run from there, and every round takes the time
        // of the first: the statements that decide whether a step waits set the same values
        // in each round.
        if (haveSaved && state == saved) {
            if (waitedMs == savedMs && !pastLoopSearch) {
                refuse(state.line);
            } else {
                endless = true;
            }
            controls->stop();
            return;
        }
        if (!haveSaved || ++sinceSaved == power) {
            saved = state;
            savedMs = waitedMs;
            haveSaved = true;
            power *= 2;
            sinceSaved = 0;
        }
    }

    void fault(const RunFault& fault) override {
        result.fault = fault;
        result.report = fault.report;
        if (inPass) faultInPass = true;
    }

    void finish() {
        if (!ranPass || faultInPass) {
            result.ending = DryRunResult::Ending::fault;
        } else if (endless) {
            result.ending = DryRunResult::Ending::endless;
        } else if (result.cutBy != DryRunResult::Limit::none) {
            result.ending = DryRunResult::Ending::cut;
        } else {
            result.ending = DryRunResult::Ending::finished;
        }
        result.commands = port.log();
    }

  private:
    // Closes the row before and opens one at `lineUs`; false when the run was cut or found
    // endless. A row begins where the one before ended (the first with the pass), so that the
    // rows fill the pass's whole time.
    bool beginRow(TimelineRow::Kind kind, std::uint32_t line, int channel, std::int64_t lineUs) {
        closeRow(lineUs);
        if (controls->stopped() || !countRow()) return false;
        if (resumed && result.rowCount == 1) {
            lastEndUs = lineUs;
            result.totalMs = msOf(lineUs);
        }
        open = TimelineRow();
        open.kind = kind;
        open.line = line;
        open.channel = channel;
        openUs = lastEndUs;
        open.startMs = msOf(openUs);
        rowOpen = true;
        settingsNoted = false;
        return true;
    }

    // False when the row would pass the limit: the run is cut instead.
    bool countRow() {
        if (result.rowCount >= limits.loopSearchRows) pastLoopSearch = true;
        if (result.rowCount >= limits.maxRows) {
            cut(DryRunResult::Limit::rows);
            return false;
        }
        ++result.rowCount;
        return true;
    }

    // Only rows the limits let play count: a run's way to the watched point plays no more of
    // them, as it passes whole rounds of a loop over.
    void noteWatched(std::uint32_t line, std::int64_t programMs, std::int64_t lengthMs) {
        if (!result.watchedReached && watched.beginsWith(line, programMs, lengthMs))
            result.watchedReached = true;
    }

    // The settings in force when the row's wait begins, before later statements change them.
    void noteSettings() {
        if (!rowOpen || settingsNoted) return;
        open.settings = port.settings();
        settingsNoted = true;
    }

    // Line time to the nearest millisecond; rows take their lengths from their rounded ends, so
    // that they add up to the whole.
    static std::int64_t msOf(std::int64_t us) { return (us + 500) / 1000; }

    void noteSlowLine(std::uint32_t line, int dwellMs, std::int64_t commandsUs) {
        for (const LineNote& note : result.lineNotes)
            if (note.line == line) return;
        if (result.lineNotes.size() < kMostNotes)
            result.lineNotes.push_back({line, dwellMs, commandsUs});
    }

    void closeRow(std::int64_t lineUs) {
        if (!rowOpen) return;
        noteSettings();
        rowOpen = false;
        lastEndUs = std::max(lineUs, openUs);
        open.lengthMs = msOf(lastEndUs) - open.startMs;
        result.totalMs += open.lengthMs;
        if (result.rows.size() < limits.keptRows) result.rows.push_back(open);
        if (result.totalMs > limits.maxMs) cut(DryRunResult::Limit::time);
    }

    // A loop closed by the goto on `line` (0-based) in which no time passes: a fault there.
    void refuse(std::uint32_t line) {
        result.loopWithoutTimeLine = line + 1;
        result.fault.line = line + 1;
        result.fault.column = 0;
        result.fault.text = loopWithoutTimeFault;
        result.report = result.fault.report = errorReport(loopWithoutTimeFault, line, *program);
        faultInPass = true;
    }

    void cut(DryRunResult::Limit why) {
        if (result.cutBy == DryRunResult::Limit::none) result.cutBy = why;
        controls->stop();
    }

    RecordingPort& port;
    DryRunResult& result;
    const DryRunLimits& limits;
    PlayControls* controls = nullptr;
    StartPoint watched;

    bool ranPass = false;
    bool inPass = false;
    bool faultInPass = false;
    std::int64_t lastEndUs = 0;  // where the last row ended on the line
    bool resumed = false;
    std::int64_t waitedMs = 0;  // program time: what the steps and pauses asked to wait

    TimelineRow open;
    bool rowOpen = false;
    bool settingsNoted = false;
    bool stepRowOpen = false;
    std::int64_t openUs = 0;

    bool endless = false;
    bool haveSaved = false;
    JumpState saved;
    std::int64_t savedMs = 0;
    bool pastLoopSearch = false;  // beyond the bounds in which a loop without time is a fault
    const Program* program = nullptr;
    std::uint64_t power = 1;
    std::uint64_t sinceSaved = 0;
};

bool heldHighA(const GeneratorSettings& s, const GeneratorModel& model) {
    return model.wideWordA() && s.dutyA == 0 && s.wordA == protocol::heldHighWordA;
}

double channelHz(const TimelineRow& row, int channel, const GeneratorModel& model) {
    if (channel == 0) return heldHighA(row.settings, model) ? 0.0 : model.hzA(row.settings.wordA);
    return model.hzB(row.settings.wordB);
}

}  // namespace

std::int64_t DryRunResult::droppedMs() const {
    std::int64_t kept = 0;
    for (const TimelineRow& row : rows) kept += row.lengthMs;
    return totalMs - kept;
}

DryRunResult dryRun(const std::string& program, const GeneratorModel& model,
                    const DryRunLimits& limits, const StartPoint& start,
                    const StartPoint& watched) {
    ++dryRuns;
    DryRunResult result;
    result.model = model;
    result.limits = limits;
    result.rows.reserve(std::min<std::size_t>(limits.keptRows, 4096));

    VirtualClock clock;
    RecordingPort port(model, clock);
    Recorder recorder(port, clock, result);
    // The default start check, the check pass alone: the recorder finds loops without time
    // as the program plays.
    Engine engine(port, program, recorder, clock);
    engine.setStartPoint(start);
    recorder.playing(engine.controls());
    recorder.resuming(!start.fromTop());
    recorder.watching(watched);
    engine.run();
    recorder.finish();
    result.startReached = engine.reachedStart();
    // A run that never got to its start played nothing: no time of its own, and no fault
    // unless the program has one.
    if (!result.startReached) {
        result.totalMs = 0;
        if (result.report.empty()) result.ending = DryRunResult::Ending::finished;
    }
    result.estimateMs = engine.estimateMs();
    result.hasEstimate = engine.hasEstimate();
    return result;
}

std::uint64_t dryRunsMade() {
    return dryRuns.load();
}

double rowFrequencyHz(const TimelineRow& row, const GeneratorModel& model) {
    if (row.kind == TimelineRow::Kind::skipped) return row.requestedHz;
    return channelHz(row, row.channel, model);
}

double rowBackgroundHz(const TimelineRow& row, const GeneratorModel& model) {
    return channelHz(row, row.channel == 0 ? 1 : 0, model);
}

double rowDutyPercent(const TimelineRow& row, const GeneratorModel& model) {
    if (row.channel == 0) return model.dutyPercentA(row.settings.dutyA);
    return GeneratorModel::dutyPercentB(row.settings.dutyB);
}

const char* rowKindName(TimelineRow::Kind kind) {
    switch (kind) {
        case TimelineRow::Kind::step:
            return "step";
        case TimelineRow::Kind::skipped:
            return "skipped";
        case TimelineRow::Kind::pause:
            return "pause";
    }
    return "step";
}
