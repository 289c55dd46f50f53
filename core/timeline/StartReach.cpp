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

std::string startNotReachedReason(const std::string& text, const DryRunResult& whole,
                                  const StartPoint& start) {
    if (start.fromTop() || whole.watchedReached) return {};
    if (whole.ending == DryRunResult::Ending::fault) return {};  // the run reports it
    const bool line = start.kind == StartPoint::Kind::line;
    if (line) {
        const Program program = parseProgram(text);
        if (start.line > program.lineCount())
            return "the program has " + std::to_string(program.lineCount()) + " lines";
        if (!linePlaysAStep(program, start.line - 1)) return "the line plays no step";
    }
    // Not met where the whole run went: a run's own way there, which passes whole rounds of a
    // loop over, may still get beyond where the whole run stopped. Only a start that may not be
    // reached costs this second dry run.
    if (dryRun(text, whole.model, whole.limits, start).startReached) return {};
    if (line) return "the run never plays a step of this line";
    if (whole.ending == DryRunResult::Ending::finished) return "beyond the end of the program";
    return "the run does not get there within the dry run's limits";
}

std::string startPointText(const StartPoint& start) {
    if (start.kind == StartPoint::Kind::line) return std::to_string(start.line);
    return startTimeText(start.programMs);
}
