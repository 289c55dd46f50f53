#pragma once
#include <wx/accel.h>
#include <wx/menuitem.h>

// A second key for a menu item whose label shows its first.
inline void addMenuKey(wxMenuItem* item, int flags, int key) {
    item->AddExtraAccel(wxAcceleratorEntry(flags, key, item->GetId()));
}
