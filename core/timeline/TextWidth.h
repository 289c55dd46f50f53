#pragma once
#include <string>

// How wide a text of the picture may be, without a font at hand: the plot places its labels
// before anything is drawn, and an SVG viewer chooses its own sans-serif font. Each character
// counts as wide as it is in the widest of the common sans-serif fonts, so that labels placed
// apart by these widths stay apart on the screen and in the files.
double textWidthAtMost(const std::string& text, double fontPx);
