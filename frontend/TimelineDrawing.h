#pragma once
#include <wx/bitmap.h>
#include <wx/string.h>

#include <string>

#include "TimelinePlot.h"

class wxDC;

// The plot drawn with the toolkit, in the colours and places of the SVG file, so that the
// window, the PNG file and the SVG file show one picture.

// Draws at the plot's own pixel positions; the caller's user scale fits it to a window.
void drawTimeline(wxDC& dc, const TimelinePlot& plot);
// The plot antialiased in a bitmap of `pixels`, drawn at `scale` device pixels per plot pixel.
wxBitmap renderTimeline(const TimelinePlot& plot, const wxSize& pixels, double scale);
// The plot as the bytes of a PNG file of the plot's size. False when it could not be encoded.
bool encodeTimelinePng(const TimelinePlot& plot, std::string& png);
