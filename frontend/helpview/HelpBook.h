#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// Where the help book may lie, in the order they are tried: "help/zelt.hhp" relative to the
// current directory, then in each data directory of a program in appPath (see DataDir.h):
// beside the executable, the install's own share/zelt, the configured data directory.
wxArrayString helpBookCandidates(const wxString& appPath);

// The first candidate that exists; the first candidate when none does, so that the help viewer
// names the book it could not open.
wxString findHelpBook(const wxArrayString& candidates);
