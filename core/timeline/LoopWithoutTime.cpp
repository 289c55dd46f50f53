#include "timeline/LoopWithoutTime.h"

#include <utility>

#include "language/ErrorReport.h"
#include "timeline/DryRun.h"

const char* const loopWithoutTimeFault = "goto:endless loop without a wait";

std::uint32_t findLoopWithoutTime(const std::string& program, const GeneratorModel& model) {
    // The search ends at its bounds, which keep it short enough for a check as the user types
    // (a tenth of a second at worst on a slow machine); loops of real programs are met long
    // before them.
    DryRunLimits limits;
    limits.keptRows = 0;
    limits.keptCommands = 0;
    limits.maxRows = limits.loopSearchRows;
    limits.maxIdleJumps = limits.loopSearchIdleJumps;
    return dryRun(program, model, limits).loopWithoutTimeLine;
}

namespace {

// The check's fault at `line`, the goto closing a loop without time; nothing for 0.
CheckResult refuseLoop(CheckResult result, std::uint32_t line, const Program& program,
                       RunEvents* events) {
    if (line == 0) return result;
    result.passed = false;
    result.fault.line = line;
    result.fault.column = 0;
    result.fault.text = loopWithoutTimeFault;
    result.fault.report = errorReport(result.fault.text, line - 1, program);
    if (events != nullptr) events->fault(result.fault);
    return result;
}

}  // namespace

CheckResult checkBeforeRun(const Program& program, const std::string& text,
                           const GeneratorModel& model, RunEvents* events) {
    CheckResult result = checkProgram(program, model, events);
    if (!result.passed || !hasGoto(program)) return result;
    return refuseLoop(std::move(result), findLoopWithoutTime(text, model), program, events);
}

CheckResult checkBeforeRunFound(const Program& program, const GeneratorModel& model,
                                std::uint32_t loopLine, RunEvents* events) {
    CheckResult result = checkProgram(program, model, events);
    if (!result.passed) return result;
    return refuseLoop(std::move(result), loopLine, program, events);
}
