#pragma once
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/string.h>

#include <string>

#include "timeline/TimelinePlot.h"
#include "timelineview/TimelineColours.h"

class wxDC;

// The plot drawn with the toolkit in the places of the SVG file, so that the window, the PNG
// file and the SVG file show one picture; the PNG file also has the SVG file's colours, the
// window those of the desktop theme.

// The font of a text `filesPixels` high in the files' layout, in proportion on this plot.
wxFont timelineFont(const TimelinePlot& plot, double filesPixels);
// Draws at the plot's own pixel positions; the caller's user scale fits it to a window.
void drawTimeline(wxDC& dc, const TimelinePlot& plot, const TimelineColours& colours);
// The plot antialiased in a bitmap of `pixels`, drawn at `scale` device pixels per plot pixel.
wxBitmap renderTimeline(const TimelinePlot& plot, const wxSize& pixels, double scale,
                        const TimelineColours& colours);
// The plot as the bytes of a PNG file of the plot's size, in the SVG file's colours. False when
// it could not be encoded.
bool encodeTimelinePng(const TimelinePlot& plot, std::string& png);
