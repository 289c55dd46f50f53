/*
 * Reads the theme's colours afresh at each call; the values are matched to the struct's fields by
 * position, so both orders must change together.
 */
#include "look/SystemPalette.h"

#include <wx/settings.h>

SystemPalette SystemPalette::current() {
    return {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
            wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)};
}
