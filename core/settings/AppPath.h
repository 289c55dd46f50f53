#pragma once
#include <wx/string.h>

// Directory of the application: from the variable appVariableName, the directory of an absolute
// argv0, argv0 found relative to cwd, or argv0 found on PATH; empty when none applies.
wxString findAppPath(const wxString& argv0, const wxString& cwd, const wxString& appVariableName);
