#pragma once
#include <wx/colour.h>

// The desktop theme's colours that the editor and the Timeline follow.
struct SystemPalette {
    wxColour window;      // background of text fields
    wxColour windowText;  // text on it
    wxColour face;        // background of panels, margins and buttons
    wxColour faceText;    // text on it
    wxColour highlight;   // selected text's background
    wxColour highlightText;

    static SystemPalette current();
};
