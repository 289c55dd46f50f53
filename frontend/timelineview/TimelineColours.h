#pragma once
#include <wx/colour.h>

#include <array>

#include "look/SystemPalette.h"

// The colours of the Timeline picture. Files get the SVG file's colours; the window follows the
// desktop theme, with the channels and marks made legible on its background.
struct TimelineColours {
    wxColour background;
    wxColour text;
    wxColour frame;
    wxColour majorGrid;
    wxColour minorGrid;
    wxColour pauseFill;
    wxColour lineMark;
    wxColour lineMarkText;
    std::array<wxColour, 2> channels;
    wxColour cursor;     // where the run is
    wxColour focus;      // the frame round the picture while it has the keyboard, and its marker
    wxColour staleVeil;  // over a picture whose program has changed; carries its own alpha

    // The SVG file's colours, for the PNG file too.
    static TimelineColours forFiles();
    static TimelineColours forScreen(const SystemPalette& palette);
};

// Contrast the channels' lines and the cursor keep against the background and the pauses.
constexpr double timelineLineContrast = 3.0;
// Contrast of the picture's texts against its background.
constexpr double timelineTextContrast = 4.5;
