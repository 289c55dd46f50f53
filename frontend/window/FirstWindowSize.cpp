/*
 * Fits a wanted size into the client area of the window's display, raises it to the window's own
 * minimum and centres the window there.
 */
#include "window/FirstWindowSize.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

const wxSize roomyWindow(1000, 700);

wxSize within(wxSize wanted, const wxRect& clientArea) {
    wanted.DecToIfSpecified(clientArea.GetSize());
    return wanted;
}

}  // namespace

wxSize firstWindowSize(const wxRect& clientArea) {
    return within(roomyWindow, clientArea);
}

void placeFirstTime(wxTopLevelWindow& window) {
    placeFirstTime(window, roomyWindow);
}

void placeFirstTime(wxTopLevelWindow& window, const wxSize& wanted) {
    const int index = wxDisplay::GetFromWindow(&window);
    const wxRect area =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxSize size = within(wanted, area);
    // Raised after the cut, so the minimum wins even over a smaller display; max(0, ...) then
    // keeps the corner inside the area.
    size.IncTo(window.GetMinSize());
    const wxPoint corner(area.x + std::max(0, (area.width - size.x) / 2),
                         area.y + std::max(0, (area.height - size.y) / 2));
    window.SetSize(wxRect(corner, size));
    window.Layout();
}
