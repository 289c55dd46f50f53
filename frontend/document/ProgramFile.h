#pragma once
#include <wx/string.h>

#include <cstdint>

// Program files as the window opens and saves them.

#include "files/ProgramSource.h"

// Largest program file the window opens, the same as zelt-run's: larger files are no programs
// and would only stall it.
constexpr std::uint64_t maxProgramFileBytes = ProgramSource::maxBytes;

// False with the reason in `problem` when the file at `path` is larger than a program may be.
// A file whose size cannot be read passes: the load that follows reports it.
bool programFileFits(const wxString& path, wxString& problem);

// Writes `text` to the program file at `path` in the encoding the editor loads files with,
// replacing the file whole or not at all (AtomicFile). False with the reason in `problem`; an
// existing file then keeps its old content.
bool writeProgramFile(const wxString& path, const wxString& text, wxString& problem);

// `path` with ".frq" appended when its name has no extension.
wxString withProgramExtension(const wxString& path);
