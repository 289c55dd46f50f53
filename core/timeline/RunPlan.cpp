/*
 * Dry-runs a program once from the top while watching the start point, and condenses the result
 * into a plan whose check reuses the loop verdict.
 */
#include "timeline/RunPlan.h"

#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"
#include "timeline/StartReach.h"

RunPlan planRun(const std::string& program, const GeneratorModel& model, const StartPoint& start) {
    DryRunLimits limits;
    limits.keptRows = 0;
    limits.keptCommands = 0;
    const DryRunResult whole = dryRun(program, model, limits, StartPoint(), start);
    RunPlan plan;
    plan.model = model;
    plan.startNotReached = startNotReachedReason(program, whole, start);
    plan.loopWithoutTimeLine = whole.loopWithoutTimeLine;
    // An endless, cut or faulted run leaves the total empty, because its sum covers only what was
    // played.
    if (whole.ending == DryRunResult::Ending::finished) plan.totalMs = whole.totalMs;
    return plan;
}

Engine::StartCheck RunPlan::startCheck() const {
    // Captures copies, so the check does not depend on the plan's lifetime.
    return [planned = model, loopLine = loopWithoutTimeLine](
               const Program& program, const std::string& text, const GeneratorModel& model,
               RunEvents* events) {
        if (model != planned) return checkBeforeRun(program, text, model, events);
        return checkBeforeRunFound(program, model, loopLine, events);
    };
}
