#pragma once
#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Where the window opens when nothing of its place was kept: large enough that the pages show
// every label and the Timeline has room, yet within the display.

// 1000 by 700, or as much of `clientArea` (the display without its panels) as there is.
wxSize firstWindowSize(const wxRect& clientArea);
// Sizes `window` so, never below its minimum, centred in the client area of its display.
void placeFirstTime(wxTopLevelWindow& window);
// The same for a window of its own `wanted` size, e.g. the help window's.
void placeFirstTime(wxTopLevelWindow& window, const wxSize& wanted);
