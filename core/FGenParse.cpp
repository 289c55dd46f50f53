#include "FGen.h"
#include "LineScanner.h"

// Placeholder until the engine lands.
bool FGen::parseProg(bool) { return true; }
FGen::Outcome FGen::dispatch(char*, LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::fail(const char* text) {
    faultText = text;
    return Outcome::fault;
}
FGen::Outcome FGen::stFrequency(char*, bool) { return Outcome::ok; }
FGen::Outcome FGen::stDwell(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stCdwell(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stPause(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stPrint(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stExit(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stProgram(LineScanner&, bool) { return Outcome::ok; }
FGen::Outcome FGen::stWave(LineScanner&, bool) { return Outcome::ok; }
