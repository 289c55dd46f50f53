#include "AppPath.h"

// Placeholder until the application path search lands.
wxString findAppPath(const wxString&, const wxString&, const wxString&) { return wxString(); }
