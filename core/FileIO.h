#pragma once
#include <wx/string.h>

#include <cstdint>

// Writes a frequency program as a one-record Palm OS database.
class FileIO {
  public:
    // Date from the system clock. The file is replaced whole or not at all: false, with the
    // system's reason in `problem`, when the working buffer cannot be had or the file cannot be
    // written, and an existing file at `path` then keeps its old content.
    bool writePDB(wxString path, wxString fName, wxString prog, wxString& problem);
    // Same with the time given as seconds since 1970-01-01 UTC (-1 outside the toolkit's range).
    bool writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds,
                  wxString& problem);
    // The same, with a failure in the toolkit's error log instead.
    bool writePDB(wxString path, wxString fName, wxString prog);
    bool writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds);
};
