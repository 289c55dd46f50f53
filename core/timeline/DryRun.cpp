#include "DryRun.h"

#include "Engine.h"
#include "ErrorReport.h"
#include "GeneratorProtocol.h"
#include "LoopWithoutTime.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

namespace {

// The player rests once for this many jumps in a row without a wait.
constexpr std::uint64_t kJumpsPerRest = 1000;

// Builds the result from the run's events and what its generator records.
class Recorder : public RunEvents {
  public:
    Recorder(RecordingPort& port, VirtualClock& clock, DryRunResult& result)
        : port(port), clock(clock), result(result), limits(result.limits) {
        clock.onAdvance([this](std::int64_t) { noteSettings(); });
        clock.onRest([this](long rests) {
            const std::uint64_t idleJumps = static_cast<std::uint64_t>(rests) * kJumpsPerRest;
            if (idleJumps >= limits.loopSearchIdleJumps) pastLoopSearch = true;
            if (idleJumps >= limits.maxIdleJumps) cut(DryRunResult::Limit::jumps);
        });
    }

    void playing(PlayControls& runControls) { controls = &runControls; }

    void passBegins(const Program& played) override {
        program = &played;
        ranPass = true;
        inPass = true;
        passStartUs = clock.nowUs();
        port.startLog(limits.keptCommands);
    }

    void passEnds() override {
        closeRow();
        port.stopLog();
        inPass = false;
    }

    // A row begins where its step's commands begin to go out; they take no time.
    void stepCommandsBegin() override {
        if (!inPass) return;  // the start state's moment at 0 Hz
        stepRowOpen = beginRow(TimelineRow::Kind::step, 0, 0);
    }

    void stepBegan(const StepBegan& step) override {
        if (!inPass || !stepRowOpen) return;
        stepRowOpen = false;
        open.line = step.statementLine;
        open.channel = step.channel;
        open.requestedHz = step.hz;
    }

    void stepPassedOver(const StepPassedOver& step) override {
        if (!inPass) return;
        if (!beginRow(TimelineRow::Kind::skipped, step.line, step.channel)) return;
        open.requestedHz = step.hz;
        closeRow();
    }

    void pauseBegan(const PauseBegan& pause) override {
        if (inPass) beginRow(TimelineRow::Kind::pause, pause.line, pause.channel);
    }

    void jumped(const JumpState& state) override {
        // Brent's cycle search: one saved state, moved ahead at every power of two. The jumps
        // that repeat a state repeat the whole run from there, and every round takes the time
        // of the first: the statements that decide whether a step waits set the same values
        // in each round.
        if (haveSaved && state == saved) {
            if (clock.nowUs() == savedUs && !pastLoopSearch) {
                refuse(state.line);
            } else {
                endless = true;
            }
            controls->stop();
            return;
        }
        if (!haveSaved || ++sinceSaved == power) {
            saved = state;
            savedUs = clock.nowUs();
            haveSaved = true;
            power *= 2;
            sinceSaved = 0;
        }
    }

    void fault(const RunFault& fault) override {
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
    // Closes the row before and opens one; false when the run was cut or found endless.
    bool beginRow(TimelineRow::Kind kind, std::uint32_t line, int channel) {
        closeRow();
        if (controls->stopped() || !countRow()) return false;
        open = TimelineRow();
        open.kind = kind;
        open.line = line;
        open.channel = channel;
        openUs = clock.nowUs();
        open.startMs = (openUs - passStartUs) / 1000;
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

    // The settings in force when the row's wait begins, before later statements change them.
    void noteSettings() {
        if (!rowOpen || settingsNoted) return;
        open.settings = port.settings();
        settingsNoted = true;
    }

    void closeRow() {
        if (!rowOpen) return;
        noteSettings();
        rowOpen = false;
        open.lengthMs = (clock.nowUs() - openUs) / 1000;
        result.totalMs += open.lengthMs;
        if (result.rows.size() < limits.keptRows) result.rows.push_back(open);
        if (result.totalMs > limits.maxMs) cut(DryRunResult::Limit::time);
    }

    // A loop closed by the goto on `line` (0-based) in which no time passes: a fault there.
    void refuse(std::uint32_t line) {
        result.loopWithoutTimeLine = line + 1;
        result.report = errorReport(loopWithoutTimeFault, line, *program);
        faultInPass = true;
    }

    void cut(DryRunResult::Limit why) {
        if (result.cutBy == DryRunResult::Limit::none) result.cutBy = why;
        controls->stop();
    }

    RecordingPort& port;
    VirtualClock& clock;
    DryRunResult& result;
    const DryRunLimits& limits;
    PlayControls* controls = nullptr;

    bool ranPass = false;
    bool inPass = false;
    bool faultInPass = false;
    std::int64_t passStartUs = 0;

    TimelineRow open;
    bool rowOpen = false;
    bool settingsNoted = false;
    bool stepRowOpen = false;
    std::int64_t openUs = 0;

    bool endless = false;
    bool haveSaved = false;
    JumpState saved;
    std::int64_t savedUs = 0;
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
                    const DryRunLimits& limits) {
    DryRunResult result;
    result.model = model;
    result.limits = limits;
    result.rows.reserve(std::min<std::size_t>(limits.keptRows, 4096));

    VirtualClock clock;
    RecordingPort port(model, clock);
    Recorder recorder(port, clock, result);
    Engine engine(port, program, recorder, clock);
    engine.setLoopSearch(false);  // the recorder finds such loops as the program plays
    recorder.playing(engine.controls());
    engine.run();
    recorder.finish();
    result.estimateMs = engine.estimateMs();
    result.hasEstimate = engine.hasEstimate();
    return result;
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
