#include "language/Convert.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// From here on the integer part alone would need 19 digits or more.
constexpr double kExponentFrom = 1e18;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits only, so strtold sees neither a sign, a point nor a locale-dependent character;
// it rounds correctly for any number of digits.
long double integerValue(const char* digits) {
    return *digits == '\0' ? 0.0L : std::strtold(digits, nullptr);
}

// Up to 19 significant digits fit exactly in 64 bits; later ones cannot change a double.
// Written back as "<digits>e-<places>", strtold gives the correctly rounded quotient, the same
// value a division by an exact power of ten gives for short fractions.
long double fractionValue(const char* digits) {
    const int maxSignificant = 19;
    std::size_t position = 0;
    while (digits[position] == '0') ++position;
    std::uint64_t significand = 0;
    for (int taken = 0; taken < maxSignificant && digits[position] != '\0'; ++taken, ++position) {
        significand = significand * 10 + static_cast<std::uint64_t>(digits[position] - '0');
    }
    if (significand == 0) return 0.0L;
    char scaled[64];
    std::snprintf(scaled, sizeof scaled, "%" PRIu64 "e-%zu", significand, position);
    return std::strtold(scaled, nullptr);
}

int appendDigits(double wholeNumber, char* str) {
    return std::sprintf(str, "%.0f", wholeNumber);
}

bool allZeroDigits(const char* text) {
    for (; *text != '\0'; ++text) {
        if (isDigit(*text) && *text != '0') return false;
    }
    return true;
}

}  // namespace

bool Convert::str2dbl(char* str, double* d) {
    std::size_t length = std::strlen(str);
    if (length == 0) return false;
    bool pointSeen = false;
    char* fraction = nullptr;
    for (std::size_t i = 0; i < length; ++i) {
        if (isDigit(str[i])) continue;
        if (str[i] != '.' || pointSeen || length == 1) return false;
        pointSeen = true;
        str[i] = '\0';
        if (i < length - 1) fraction = str + i + 1;
    }
    long double value = integerValue(str);
    if (fraction != nullptr) value += fractionValue(fraction);
    double result = static_cast<double>(value);
    // More than about 308 integer digits has no double value.
    if (!std::isfinite(result)) return false;
    *d = result;
    return true;
}

bool Convert::dbl2str(double d, char* str, int decPlaces) {
    if (std::isnan(d)) {
        std::strcpy(str, "nan");
        return true;
    }
    if (std::isinf(d)) {
        std::strcpy(str, d < 0 ? "-inf" : "inf");
        return true;
    }
    if (d < 0) {
        // Format the magnitude, then add the sign unless the text rounds to zero ("0.0", not
        // "-0.0").
        str[0] = '-';
        dbl2str(-d, str + 1, decPlaces);
        if (allZeroDigits(str + 1)) std::memmove(str, str + 1, std::strlen(str + 1) + 1);
        return true;
    }
    int places = decPlaces > 0 ? decPlaces : 0;
    double rounding = 0.5;
    for (int i = 0; i < places; ++i) rounding /= 10;
    // Kept in double on purpose: halfway values may round down (2.25 -> "2.2"), as they always
    // have.
    double x = d + rounding;
    // Callers' buffers are sized for ordinary values; a huge one keeps its text short this way.
    if (x >= kExponentFrom) {
        std::sprintf(str, "%.*e", places, d);
        return true;
    }
    double whole = std::floor(x);
    double fraction = x - whole;
    int pos = appendDigits(whole, str);
    if (places > 0) str[pos++] = '.';
    for (int i = 0; i < places; ++i) {
        fraction *= 10;
        int digit = static_cast<int>(fraction);
        if (digit > 9) digit = 9;
        fraction -= digit;
        str[pos++] = static_cast<char>('0' + digit);
    }
    str[pos] = '\0';
    return true;
}
