#include "FGen.h"

// Placeholder until the engine lands.
char* FGen::toLowerCase(char* str) { return str; }
void FGen::splitTokens() {}
void FGen::stripComments() {}
void FGen::syntaxError(const char*) {}
