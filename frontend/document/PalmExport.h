#pragma once
#include <wx/string.h>

// The Palm export as the window offers it.

// `path` with ".pdb" appended when its name has no extension.
wxString withPalmExtension(const wxString& path);
// False, with the reason in `problem`, when `program` is too large for the database's record.
bool palmRecordFits(const wxString& program, wxString& problem);
