#include "FGen.h"
#include "LineScanner.h"

// Placeholder until the statements land.
FGen::Outcome FGen::stPulse(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stBackfreq(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stVbackfreq(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stVgate(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stDuty(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stRawDuty(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stVduty(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stOffset(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stRawOffset(LineScanner&, bool) { return Outcome::ok; }
