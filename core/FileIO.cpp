#include "FileIO.h"

// Placeholder until the Palm writer lands.
bool FileIO::writePDB(wxString, wxString, wxString) { return true; }
bool FileIO::writePDB(wxString, wxString, wxString, std::int64_t) { return true; }
