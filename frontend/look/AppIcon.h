#pragma once
#include <wx/iconbndl.h>

// The window's icon at the sizes desktops ask for, drawn from the same picture (icon/zelt.svg)
// that is installed in the icon theme.
wxIconBundle appIcons();

// The sizes in the bundle, smallest first.
extern const int appIconSizes[7];
