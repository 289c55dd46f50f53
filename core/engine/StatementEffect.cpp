#include "engine/StatementEffect.h"

namespace {

using Op = Instruction::Op;

// Fuzz and converge exclude each other: turning one on turns the other off.
void setShaping(const Instruction& s, PlayState& state) {
    const bool on = s.arg(0) != 0;
    if (s.op == Op::fuzz) {
        if (on) state.converge = 0;
        state.fuzz = s.arg(0);
        state.fuzzStep = s.arg(1);
    } else {
        if (on) state.fuzz = 0;
        state.converge = s.arg(0);
        state.convergeStep = s.arg(1);
    }
}

}  // namespace

void applyStatementEffect(const Instruction& s, PlayState& state) {
    switch (s.op) {
        case Op::dwell:
        case Op::cdwell:
            state.dwell = static_cast<int>(s.arg(0));
            break;
        case Op::program:
            state.progChan = s.channel;
            break;
        case Op::wave:
            state.wave = static_cast<int>(s.arg(0));
            break;
        case Op::duty:
            state.vDutyM = 0;
            state.vDutyB = s.arg(0);
            break;
        case Op::vduty:
            state.vDutyM = (s.arg(3) - s.arg(1)) / (s.arg(2) - s.arg(0));
            state.vDutyB = s.arg(1) - state.vDutyM * s.arg(0);
            break;
        case Op::vbackfreq:
        case Op::vgate:
            state.vGateM = s.arg(0);
            state.vGateB = s.arg(1);
            state.vGateDuty = s.arg(2);
            break;
        case Op::offset:
        case Op::rawOffset:
            state.offset = s.arg(0);
            break;
        case Op::fuzz:
        case Op::converge:
            setShaping(s, state);
            break;
        case Op::repeat:
            state.repeats.push_back({static_cast<std::uint32_t>(s.arg(0)), state.readingLine});
            break;
        default:
            break;
    }
}
