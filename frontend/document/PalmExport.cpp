#include "document/PalmExport.h"

#include <wx/filename.h>

#include "files/FileIO.h"

wxString withPalmExtension(const wxString& path) {
    wxFileName name(path);
    if (name.HasExt() || name.GetName().empty()) return path;
    return path + ".pdb";
}

bool palmRecordFits(const wxString& program, wxString& problem) {
    const std::size_t bytes = FileIO::recordBytes(program);
    if (bytes <= FileIO::maxRecordBytes) return true;
    // The record's closing NUL byte is not the user's.
    problem = wxString::Format(
        "The program is too large for a Palm database: it takes %zu bytes, and the one record of "
        "the database holds at most %zu.",
        bytes - 1, FileIO::maxRecordBytes - 1);
    return false;
}
