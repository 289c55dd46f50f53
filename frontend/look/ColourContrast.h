#pragma once
#include <wx/colour.h>

// Contrast of colours as accessibility guidelines measure it: 1 (alike) to 21 (black on white).
// Text wants 4.5 against its background, lines and marks 3.

// The relative luminance of `colour`, 0 (black) to 1 (white).
double relativeLuminance(const wxColour& colour);
double contrastRatio(const wxColour& a, const wxColour& b);
// `from` with `share` (0 to 1) of `to` mixed in.
wxColour mixColours(const wxColour& from, const wxColour& to, double share);
// True when white stands out better than black against `background`.
bool isDark(const wxColour& background);
// `wanted`, or as little lighter (on a dark background) or darker (on a light one) as gives
// `minimum` contrast against `background`; black or white when nothing less does.
wxColour legibleOn(const wxColour& wanted, const wxColour& background, double minimum);
// How far apart two colours lie in RGB, 0 (the same) to about 441 (black and white).
double colourDistance(const wxColour& a, const wxColour& b);
