#include "timeline/TextWidth.h"

namespace {

// In ems, rounded up from the widest of the usual sans-serif fonts (DejaVu Sans the widest).
double emsOf(unsigned char c) {
    if (c >= '0' && c <= '9') return 0.64;
    if (c == ' ' || c == '.' || c == ',' || c == ':') return 0.34;
    if (c == 'i' || c == 'j' || c == 'l' || c == 'I' || c == '|' || c == '\'') return 0.32;
    if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')') return 0.42;
    if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c >= 0x80) return 1.0;
    if (c >= 'A' && c <= 'Z') return 0.8;
    return 0.64;
}

}  // namespace

double textWidthAtMost(const std::string& text, double fontPx) {
    double ems = 0;
    for (char c : text) ems += emsOf(static_cast<unsigned char>(c));
    return ems * fontPx;
}
