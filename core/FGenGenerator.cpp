#include "FGen.h"

// Placeholder until the engine lands.
bool FGen::constFreq(int, double, double) { return true; }
bool FGen::runSingle(double, int) { return true; }
bool FGen::runFreq(double) { return true; }
bool FGen::setDuty(int, double, bool) { return true; }
bool FGen::setWave(int, bool) { return true; }
bool FGen::setOffset(double, bool) { return true; }
bool FGen::chanLow(int) { return true; }
bool FGen::chanHigh(int) { return true; }
bool FGen::reset() { return true; }
bool FGen::send(const u8*, int) { return true; }
