/*
 * Renders one SVG picture separately at each size in the table, so small icons are drawn from the
 * vector and not scaled down from a large bitmap.
 */
#include "look/AppIcon.h"

#include <wx/bmpbndl.h>
#include <wx/icon.h>

#include "AppIconSvg.h"

const int appIconSizes[7] = {16, 24, 32, 48, 64, 128, 256};

wxIconBundle appIcons() {
    const wxBitmapBundle picture = wxBitmapBundle::FromSVG(appIconSvg, wxSize(256, 256));
    wxIconBundle icons;
    for (int side : appIconSizes) {
        wxIcon icon;
        icon.CopyFromBitmap(picture.GetBitmap(wxSize(side, side)));
        icons.AddIcon(icon);
    }
    return icons;
}
