#include "editor/ProgramCheck.h"

#include "language/Parse.h"
#include "timeline/LoopWithoutTime.h"

ProgramCheckResult checkProgramText(const std::string& utf8) {
    // The limits a run assumes when no generator answers: the widest.
    const CheckResult check = checkBeforeRun(parseProgram(utf8), utf8, GeneratorModel::widest());
    ProgramCheckResult result;
    result.ok = check.passed;
    result.fault = check.fault;
    return result;
}
