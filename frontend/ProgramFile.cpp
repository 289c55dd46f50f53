#include "ProgramFile.h"

#include <wx/filename.h>

bool programFileFits(const wxString& path, wxString& problem) {
    wxULongLong size = wxFileName::GetSize(path);
    if (size == wxInvalidSize || size.GetValue() <= maxProgramFileBytes) return true;
    constexpr std::uint64_t mebibyte = 1024u * 1024u;
    problem = wxString::Format(
        "The file %s is too large for a program: %s bytes (at most %llu MiB).", path,
        size.ToString(), static_cast<unsigned long long>(maxProgramFileBytes / mebibyte));
    return false;
}

wxString withProgramExtension(const wxString& path) {
    wxFileName name(path);
    if (name.HasExt() || name.GetName().empty()) return path;
    return path + ".frq";
}
