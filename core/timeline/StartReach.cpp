#include "timeline/StartReach.h"

#include "language/Parse.h"
#include "timeline/DryRun.h"

namespace {

bool linePlaysAStep(const Program& program, std::uint32_t line) {
    using Op = Instruction::Op;
    for (std::size_t i = program.lineBegin(line); i < program.lineBegin(line + 1); ++i) {
        const Op op = program.instructions()[i].op;
        if (op == Op::frequency || op == Op::sweep || op == Op::pause) return true;
    }
    return false;
}

}  // namespace

std::string startNotReachedReason(const std::string& text, const GeneratorModel& model,
                                  const StartPoint& start) {
    if (start.fromTop()) return {};
    DryRunLimits limits;
    limits.keptRows = 0;
    limits.keptCommands = 0;
    if (dryRun(text, model, limits, start).startReached) return {};
    // Only a start not reached needs the whole run, to tell why.
    const DryRunResult whole = dryRun(text, model, limits);
    if (whole.ending == DryRunResult::Ending::fault) return {};  // the run reports it
    if (start.kind == StartPoint::Kind::line) {
        const Program program = parseProgram(text);
        if (start.line > program.lineCount())
            return "the program has " + std::to_string(program.lineCount()) + " lines";
        if (!linePlaysAStep(program, start.line - 1)) return "the line plays no step";
        return "the run never plays a step of this line";
    }
    if (whole.ending == DryRunResult::Ending::finished) return "beyond the end of the program";
    return "the run does not get there within the dry run's limits";
}

std::string startPointText(const StartPoint& start) {
    if (start.kind == StartPoint::Kind::line) return std::to_string(start.line);
    return startTimeText(start.programMs);
}
