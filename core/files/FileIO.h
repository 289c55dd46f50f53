#pragma once
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Writes a frequency program as a one-record Palm OS database.
class FileIO {
  public:
    // The record becomes one memory chunk on the handheld, and Palm OS allocates a chunk of at
    // most 0xFFFF - 30 = 65505 bytes (memMaxChunkAllocSize, the most a HotSync transfers): a
    // larger record never reaches the handheld.
    static constexpr std::size_t maxRecordBytes = 0xFFFF - 30;
    // The bytes of the record for `prog`: its UTF-8 text with single line feeds, and a NUL.
    static std::size_t recordBytes(const wxString& prog);

    // Date from the system clock. The file is replaced whole or not at all: false, with the
    // reason in `problem`, when the program is too large for the record, the working buffer
    // cannot be had or the file cannot be written, and an existing file at `path` then keeps
    // its old content.
    bool writePDB(wxString path, wxString fName, wxString prog, wxString& problem);
    // Same with the time given as seconds since 1970-01-01 UTC (-1 outside the toolkit's range).
    bool writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds,
                  wxString& problem);
    // The same, with a failure in the toolkit's error log instead.
    bool writePDB(wxString path, wxString fName, wxString prog);
    bool writePDB(wxString path, wxString fName, wxString prog, std::int64_t unixSeconds);
};
