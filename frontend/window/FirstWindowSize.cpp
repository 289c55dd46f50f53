#include "window/FirstWindowSize.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

const wxSize roomyWindow(1000, 700);

}  // namespace

wxSize firstWindowSize(const wxRect& clientArea) {
    wxSize size = roomyWindow;
    size.DecToIfSpecified(clientArea.GetSize());
    return size;
}

void placeFirstTime(wxTopLevelWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    const wxRect area =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxSize size = firstWindowSize(area);
    size.IncTo(window.GetMinSize());
    const wxPoint corner(area.x + std::max(0, (area.width - size.x) / 2),
                         area.y + std::max(0, (area.height - size.y) / 2));
    window.SetSize(wxRect(corner, size));
    window.Layout();
}
