#include "FGen.h"

// Placeholder until the engine lands.
void FGen::msleep(int) {}
void FGen::millis2HourStr(int, char* str) { str[0] = '\0'; }
void FGen::justSleep(unsigned long) {}
