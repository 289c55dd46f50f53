#include "FGen.h"
#include "LineScanner.h"

// Placeholder until the statements land.
FGen::Outcome FGen::stFuzz(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stConverge(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stSweep(LineScanner&, bool) { return Outcome::ok; }
bool FGen::fuzzWalk(double) { return true; }
bool FGen::convergeWalk(double) { return true; }
