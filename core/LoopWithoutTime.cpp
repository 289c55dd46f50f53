#include "LoopWithoutTime.h"

#include "DryRun.h"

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
