#include "timelineview/TimelineColours.h"

#include <wx/gdicmn.h>

#include "look/ColourContrast.h"

namespace {

constexpr unsigned char veilAlpha = 170;

wxColour veilOf(const wxColour& background) {
    return wxColour(background.Red(), background.Green(), background.Blue(), veilAlpha);
}

// Legible on the background and on the pauses drawn over it.
wxColour legibleLine(const wxColour& wanted, const wxColour& background, const wxColour& pause) {
    return legibleOn(legibleOn(wanted, background, timelineLineContrast), pause,
                     timelineLineContrast);
}

}  // namespace

TimelineColours TimelineColours::forFiles() {
    TimelineColours c;
    c.background = *wxWHITE;
    c.text = *wxBLACK;
    c.frame = *wxBLACK;
    c.majorGrid = wxColour(0xbb, 0xbb, 0xbb);
    c.minorGrid = wxColour(0xee, 0xee, 0xee);
    c.pauseFill = wxColour(0xd8, 0xd8, 0xd8);
    c.lineMark = wxColour(0x99, 0x99, 0x99);
    c.lineMarkText = wxColour(0x55, 0x55, 0x55);
    c.channels = {wxColour(0x1f, 0x5f, 0xb4), wxColour(0xc8, 0x32, 0x1e)};
    c.cursor = wxColour(0x20, 0x90, 0x30);
    c.focus = wxColour(0x35, 0x84, 0xe4);
    c.staleVeil = veilOf(c.background);
    return c;
}

TimelineColours TimelineColours::forScreen(const SystemPalette& palette) {
    const TimelineColours files = forFiles();
    const wxColour& back = palette.window;
    const wxColour& fore = palette.windowText;
    TimelineColours c;
    c.background = back;
    c.text = legibleOn(fore, back, timelineTextContrast);
    c.frame = c.text;
    // Grid, pauses and marks lie between the background and the text, as in the file.
    c.majorGrid = mixColours(back, fore, 0.3);
    c.minorGrid = mixColours(back, fore, 0.08);
    c.pauseFill = mixColours(back, fore, 0.16);
    c.lineMark = mixColours(back, fore, 0.45);
    c.lineMarkText = legibleOn(mixColours(back, fore, 0.65), back, timelineTextContrast);
    for (std::size_t i = 0; i < c.channels.size(); ++i)
        c.channels[i] = legibleLine(files.channels[i], back, c.pauseFill);
    c.cursor = legibleLine(files.cursor, back, c.pauseFill);
    // The desktop's own colour of selection, as other widgets show that they have the keyboard.
    c.focus = legibleLine(palette.highlight, back, c.pauseFill);
    c.staleVeil = veilOf(back);
    return c;
}
