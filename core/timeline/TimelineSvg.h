#pragma once
#include <cstdio>
#include <string>

#include "timeline/TimelinePlot.h"

// The plot as an SVG document. Written as text by hand: the toolkit's SVG device context
// belongs to its window library, which zelt-run does not link; the window writes the same
// file. False when a write failed.
bool writeTimelineSvg(const TimelinePlot& plot, std::FILE* out);
// The same document as one text, for a file that is to be replaced whole (AtomicFile.h). False
// when there was no memory for it.
bool timelineSvgText(const TimelinePlot& plot, std::string& svg);
