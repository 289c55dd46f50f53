#include "engine/Check.h"

#include <climits>
#include <cmath>

#include "engine/StatementEffect.h"
#include "language/ErrorReport.h"

namespace {

using Op = Instruction::Op;

void addEstimate(int& total, std::int64_t ms) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + ms;
    total = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// The estimate of a sweep: its steps times the dwell, capped before the conversion, since a
// fine step over a wide range overflows any integer.
std::int64_t sweepEstimate(const Instruction& s, int dwell) {
    const double length =
        std::fmin((std::fabs(s.arg(1) - s.arg(0)) / s.arg(2) + 1) * dwell, INT_MAX);
    return static_cast<std::int64_t>(length);
}

// What a statement changes in the check pass, once it has passed: its effect on the state, as
// the player applies it, and the estimate. The check reads each statement once, in order, so a
// block's end closes it.
void checkEffect(const Instruction& s, PlayState& state, CheckResult& result, RunEvents* events) {
    switch (s.op) {
        case Op::frequency:
            if (state.dwell > 0) addEstimate(result.estimateMs, state.dwell);
            break;
        case Op::sweep:
            if (state.dwell > 0) addEstimate(result.estimateMs, sweepEstimate(s, state.dwell));
            break;
        case Op::cdwell:
        case Op::gotoLabel:
            result.hasEstimate = false;
            break;
        case Op::program:
            if (events != nullptr) events->channelBlanked(state.progChan);
            break;
        case Op::end:
            result.hasEstimate = false;
            state.repeats.pop_back();
            break;
        default:
            break;
    }
    state.readingLine = s.line;
    applyStatementEffect(s, state);
}

// The check pass's state as the run pass takes it over. The duty line, fuzz and converge are
// the run pass's alone: taken over, they would shape the frequencies before their statements.
PlayState carriedIntoRun(PlayState checked) {
    const PlayState start;
    checked.vDutyM = start.vDutyM;
    checked.vDutyB = start.vDutyB;
    checked.fuzz = start.fuzz;
    checked.fuzzStep = start.fuzzStep;
    checked.converge = start.converge;
    checked.convergeStep = start.convergeStep;
    return checked;
}

}  // namespace

double channelLimit(const GeneratorModel& model, int channel) {
    return channel == 0 ? model.limitA() : model.limitB();
}

const char* stateFault(const Instruction& s, const PlayState& state, const GeneratorModel& model) {
    const int other = 1 - state.progChan;
    switch (s.op) {
        case Op::frequency:
            if (s.arg(0) <= 0.0 || s.arg(0) > channelLimit(model, state.progChan))
                return "Frequency out of range";
            return nullptr;
        case Op::pulse:
            return s.arg(0) > channelLimit(model, other) ? "pulse:frequency too high" : nullptr;
        case Op::backfreq:
            return s.channel == state.progChan ? "backfreq:channel is program" : nullptr;
        case Op::vbackfreq:
            if (s.channel == state.progChan) return "vbackfreq:channel is program";
            if (s.arg(0) == 0 && s.arg(1) > channelLimit(model, s.channel))
                return "vbackfreq:frequency too high";
            return nullptr;
        case Op::vgate:
            if (s.arg(0) == 0 && s.arg(1) > channelLimit(model, other))
                return "pulse:frequency too high";
            return nullptr;
        case Op::repeat:
            return state.repeats.size() >= PlayState::maxRepeats ? "repeat:too many levels"
                                                                 : nullptr;
        case Op::end:
            return state.repeats.empty() ? "end:missing repeat" : nullptr;
        case Op::fault:
            return s.text.c_str();
        default:
            return nullptr;
    }
}

CheckResult checkProgram(const Program& program, const GeneratorModel& model, RunEvents* events) {
    CheckResult result;
    PlayState state;
    const auto fail = [&](const std::string& text, std::uint32_t line, std::uint32_t column) {
        result.fault.line = line + 1;
        result.fault.column = column;
        result.fault.text = text;
        result.fault.report = errorReport(text, line, program);
        if (events != nullptr) events->fault(result.fault);
        return result;
    };
    if (program.hasTextFault()) return fail(program.textFaultText(), program.textFaultLine(), 0);

    for (const Instruction& s : program.instructions()) {
        if (const char* fault = stateFault(s, state, model)) return fail(fault, s.line, s.column);
        checkEffect(s, state, result, events);
    }
    result.passed = true;
    result.carried = carriedIntoRun(state);
    if (events != nullptr) events->displayCleared();
    return result;
}

bool hasGoto(const Program& program) {
    for (const Instruction& s : program.instructions()) {
        if (s.op == Op::gotoLabel) return true;
    }
    return false;
}
