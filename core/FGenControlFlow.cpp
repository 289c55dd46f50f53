#include "FGen.h"
#include "LineScanner.h"

// Placeholder until the statements land.
FGen::Outcome FGen::stRepeat(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stEnd(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stLabel(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stGoto(LineScanner&, bool) { return Outcome::ok; }
