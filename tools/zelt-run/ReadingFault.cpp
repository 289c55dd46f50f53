#include "ReadingFault.h"

#include "engine/Check.h"
#include "language/Parse.h"

std::string readingFaultReport(const std::string& text) {
    const Program program = parseProgram(text);
    const std::vector<Instruction>& steps = program.instructions();
    const bool unreadable =
        program.hasTextFault() || (!steps.empty() && steps.back().op == Instruction::Op::fault);
    if (!unreadable) return std::string();
    // The widest limits: a fault met before the unreadable statement is then one every
    // generator meets, in the order the run's check pass meets it.
    return checkProgram(program, GeneratorModel::widest()).fault.report;
}
