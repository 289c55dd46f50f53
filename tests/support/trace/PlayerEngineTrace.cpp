#include "PlayerEngineTrace.h"

#include <cstdio>
#include <cstdlib>

#include "../LinkOnVirtualTime.h"
#include "CheckMode.h"
#include "ExitStatus.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"

namespace golden {

namespace {

// What printCheck writes, as a string.
std::string checkLines(const DryRunResult& result) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) return "(no memory stream)";
    printCheck(result, out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The dry run as the trace's check makes it.
DryRunResult checkDryRun(const std::string& program, const GeneratorModel& model,
                         const TraceLimits& limits) {
    DryRunLimits bounds;
    bounds.maxRows = limits.checkRows;
    bounds.maxIdleJumps = limits.checkIdleJumps;
    bounds.keptRows = 0;
    bounds.keptCommands = 0;
    return dryRun(program, model, bounds);
}

}  // namespace

CheckOutput PlayerEngineTrace::check(const std::string& program, const GeneratorModel& model,
                                     const TraceLimits& limits) const {
    const DryRunResult result = checkDryRun(program, model, limits);
    CheckOutput output;
    if (result.ending == DryRunResult::Ending::fault) {
        output.exitStatus = exit_status::programError;
        output.err = result.report + "\n";
    } else {
        output.out = checkLines(result);
    }
    return output;
}

void PlayerEngineTrace::play(const std::string& program, TraceRecorder& recorder) const {
    LabelDisplay display;
    display.setTarget(&recorder.target());
    // The Time label as the steps and pauses show it; a timer's refreshes in between have no
    // moment on a virtual clock whose waits pass at once.
    RunPosition position;
    TimeLabel time(display, position);
    const DryRunResult plan = checkDryRun(program, recorder.model, recorder.limits);
    if (plan.ending == DryRunResult::Ending::finished) time.setTotal(plan.totalMs);
    EventFanOut events({&position, &display, &time});
    LinkOnVirtualTime port(recorder.link());
    Engine engine(port, program, events, recorder.clock());
    engine.setStartCheck(checkBeforeRun);
    recorder.onStop([&engine] { engine.controls().stop(); });
    engine.run();
    recorder.onStop(nullptr);
}

}  // namespace golden
