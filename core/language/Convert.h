#pragma once

// Decimal text <-> number, exactly as the frequency language reads numbers:
// unsigned digits with at most one point, nothing else.
class Convert {
public:
    // true and *d set for a valid number; false leaves *d unchanged.
    // Overwrites the point of str with NUL, also when the text is rejected later.
    bool str2dbl(char* str, double* d);
    // Fixed-point text with decPlaces decimals into str; always true.
    bool dbl2str(double d, char* str, int decPlaces);
};
