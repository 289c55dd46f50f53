#include "DryRun.h"

#include <memory>

#include "FGen.h"
#include "RunObserver.h"
#include "UI.h"
#include "VirtualClock.h"

namespace {

// Channel A held high on model 4: duty byte 0 with the fixed word 0.3 of the full scale.
constexpr std::uint32_t kModelDHighWord = 0x4CCCCCCD;
// The engine rests once for this many jumps in a row without a wait.
constexpr std::uint64_t kJumpsPerRest = 1000;

// Builds the result from what the engine tells and what its link records.
class Recorder : public RunObserver {
  public:
    Recorder(FGen& engine, RecordingLink& link, VirtualClock& clock, DryRunResult& result)
        : engine(engine), link(link), clock(clock), result(result), limits(result.limits) {
        clock.onAdvance([this](std::int64_t) { noteSettings(); });
        clock.onRest([this](long rests) {
            const std::uint64_t idleJumps = static_cast<std::uint64_t>(rests) * kJumpsPerRest;
            if (idleJumps >= limits.loopSearchIdleJumps) pastLoopSearch = true;
            if (idleJumps >= limits.maxIdleJumps) cut(DryRunResult::Limit::jumps);
        });
    }

    void runPassBegins() override {
        ranPass = true;
        inPass = true;
        passStartUs = clock.nowUs();
        link.startLog(limits.keptCommands);
    }

    void runPassEnds() override {
        closeRow();
        link.stopLog();
        inPass = false;
    }

    void stepBegins(std::uint32_t line, int channel, double freq, bool played) override {
        if (!inPass) return;  // the start state's moment at 0 Hz
        closeRow();
        if (engine.done || !countRow()) return;  // the run was cut or found endless
        openRow(played ? TimelineRow::Kind::step : TimelineRow::Kind::skipped, line, channel);
        open.requestedHz = freq;
        if (!played) closeRow();
    }

    void pauseBegins(std::uint32_t line, int channel) override {
        if (!inPass) return;
        closeRow();
        if (!engine.done && countRow()) openRow(TimelineRow::Kind::pause, line, channel);
    }

    void jumped(const FlowState& state) override {
        // Brent's cycle search: one saved state, moved ahead at every power of two. The jumps
        // that repeat a state repeat the whole run from there, and every round takes the time
        // of the first: the statements that decide whether a step waits set the same values
        // in each round.
        if (haveSaved && state == saved) {
            if (clock.nowUs() == savedUs && !pastLoopSearch) {
                result.loopWithoutTimeLine = state.line + 1;
                engine.refuseLoopWithoutTime(state.line);
            } else {
                endless = true;
            }
            engine.done = true;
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

    void faultReported(const char* report) override {
        result.report = report;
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
        result.commands = link.log();
    }

  private:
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

    void openRow(TimelineRow::Kind kind, std::uint32_t line, int channel) {
        open = TimelineRow();
        open.kind = kind;
        open.line = line;
        open.channel = channel;
        openUs = clock.nowUs();
        open.startMs = (openUs - passStartUs) / 1000;
        rowOpen = true;
        settingsNoted = false;
    }

    // The settings in force when the row's wait begins, before later statements change them.
    void noteSettings() {
        if (!rowOpen || settingsNoted) return;
        open.settings = link.settings();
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

    void cut(DryRunResult::Limit why) {
        if (result.cutBy == DryRunResult::Limit::none) result.cutBy = why;
        engine.done = true;
    }

    FGen& engine;
    RecordingLink& link;
    VirtualClock& clock;
    DryRunResult& result;
    const DryRunLimits& limits;

    bool ranPass = false;
    bool inPass = false;
    bool faultInPass = false;
    std::int64_t passStartUs = 0;

    TimelineRow open;
    bool rowOpen = false;
    bool settingsNoted = false;
    std::int64_t openUs = 0;

    bool endless = false;
    bool haveSaved = false;
    FlowState saved;
    std::int64_t savedUs = 0;
    bool pastLoopSearch = false;  // beyond the bounds in which a loop without time is a fault
    std::uint64_t power = 1;
    std::uint64_t sinceSaved = 0;
};

bool heldHighA(const RecordingLink::Settings& s, const GeneratorModel& model) {
    return model.wideWordA() && s.dutyA == 0 && s.wordA == kModelDHighWord;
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
    RecordingLink link(model, clock);
    UI display;  // without a target: every display call returns at once
    auto engine = std::make_unique<FGen>(&link, program, &display, &clock);
    engine->setLoopSearch(false);  // the recorder finds such loops as the program plays
    Recorder recorder(*engine, link, clock, result);
    engine->setObserver(&recorder);
    engine->myRun();
    recorder.finish();
    result.estimateMs = engine->estimatedTime();
    result.hasEstimate = engine->hasEstimate();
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
