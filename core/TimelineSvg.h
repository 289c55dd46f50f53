#pragma once
#include <cstdio>

#include "TimelinePlot.h"

// The plot as an SVG document. Written as text by hand: the toolkit's SVG device context
// belongs to its window library, which zelt-run does not link; the window writes the same
// file. False when a write failed.
bool writeTimelineSvg(const TimelinePlot& plot, std::FILE* out);
