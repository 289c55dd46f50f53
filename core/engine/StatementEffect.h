#pragma once
#include "engine/PlayState.h"
#include "language/Program.h"

// What a statement does to the run's state: the dwell, the program channel, the wave, the duty
// relation, the background channel's relation, the offset, fuzz and converge, and an opened
// repeat block (which returns to the line being read). The check pass and the player both
// apply it; the player adds only what goes to the generator and the clock. Jumps (`end repeat`,
// `goto`) are the player's: the check reads every statement once and only counts the blocks.
void applyStatementEffect(const Instruction& s, PlayState& state);
