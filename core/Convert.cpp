#include "Convert.h"

// Placeholder until number conversion lands.
bool Convert::str2dbl(char*, double*) { return false; }
bool Convert::dbl2str(double, char* str, int) {
    str[0] = '\0';
    return true;
}
