#include "StartCheck.h"

#include "DryRun.h"
#include "Parse.h"
#include "TimelineText.h"

namespace {

bool linePlaysAStep(const Program& program, std::uint32_t line) {
    using Op = Instruction::Op;
    for (std::size_t i = program.lineBegin(line); i < program.lineBegin(line + 1); ++i) {
        const Op op = program.instructions()[i].op;
        if (op == Op::frequency || op == Op::sweep || op == Op::pause) return true;
    }
    return false;
}

// A word of the shell: quoted when it holds anything but plain characters.
std::string shellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-+=/.,:@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string startProblem(const std::string& text, const GeneratorModel& model,
                         const StartPoint& start, const std::string& given) {
    if (start.fromTop()) return {};
    DryRunLimits limits;
    limits.keptRows = 0;
    limits.keptCommands = 0;
    const DryRunResult whole = dryRun(text, model, limits);
    if (whole.ending == DryRunResult::Ending::fault) return {};  // the run reports it
    const DryRunResult played = dryRun(text, model, limits, start);
    if (played.startReached) return {};
    if (start.kind == StartPoint::Kind::line) {
        const Program program = parseProgram(text);
        const std::string head = given + " " + std::to_string(start.line) + ": ";
        if (start.line > program.lineCount())
            return head + "the program has " + std::to_string(program.lineCount()) + " lines";
        if (!linePlaysAStep(program, start.line - 1)) return head + "the line plays no step";
        return head + "the run never plays a step of this line";
    }
    const std::string head = given + " " + programTimeText(start.programMs) + ": ";
    if (whole.ending == DryRunResult::Ending::finished)
        return head + "beyond the end of the program";
    return head + "the run does not get there within the dry run's limits";
}

std::string resumeHint(const std::string& port, const std::string& file, std::int64_t programMs) {
    return "to resume: zelt-run --port " + shellWord(port) + " --start-at " +
           std::to_string(programMs) + " " + shellWord(file) + " (at " +
           programTimeText(programMs) + ")";
}
