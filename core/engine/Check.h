#pragma once
#include "engine/PlayState.h"
#include "engine/RunEvents.h"
#include "generator/GeneratorModel.h"
#include "language/Program.h"

// The check pass: every statement of a program in the order written, against the limits of a
// generator, without sending anything. It finds the first fault, sums the time the program
// will take where it can tell, and leaves the dwell, the wave and the open repeat blocks for
// the run pass.
struct CheckResult {
    bool passed = false;
    RunFault fault;  // when not passed
    int estimateMs = 0;
    bool hasEstimate = true;  // false once a cdwell, goto or end repeat is met
    PlayState carried;
};

// `events` hears what the labels show during the check (a program channel left behind), the
// fault, and, when the check passes, the cleared display; null for nobody.
CheckResult checkProgram(const Program& program, const GeneratorModel& model,
                         RunEvents* events = nullptr);

// The limit of a channel on a model: what the check and the player accept.
double channelLimit(const GeneratorModel& model, int channel);

// The fault a statement meets in the state a run has reached (the program channel, the open
// repeat blocks), the same in the check and the run pass; null when there is none.
const char* stateFault(const Instruction& statement, const PlayState& state,
                       const GeneratorModel& model);

// Whether the program has a goto: only then can it loop for ever.
bool hasGoto(const Program& program);
