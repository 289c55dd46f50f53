#pragma once
#include <wx/string.h>

#include <cstdint>

// Writes a frequency program as a one-record Palm OS database.
class FileIO {
public:
    // Date from the system clock. False when the working buffer cannot be had or the file
    // cannot be written (the toolkit logs why).
    bool writePDB(wxString path, wxString fName, wxString prog);
    // Same with the time given as seconds since 1970-01-01 UTC (-1 outside the toolkit's range).
    bool writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds);
};
