/*
 * Checks a program file's size, completes its name and writes it. The whole text is encoded before
 * replaceFile touches the disk, so a failed conversion changes no file.
 */
#include "document/ProgramFile.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <string>

#include "files/AtomicFile.h"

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
    // "morning" becomes "morning.frq"; a path that ends in a separator has no name to extend and
    // stays as it is.
    if (name.HasExt() || name.GetName().empty()) return path;
    return path + ".frq";
}

bool writeProgramFile(const wxString& path, const wxString& text, wxString& problem) {
    const wxScopedCharBuffer bytes = text.mb_str(*wxConvCurrent);
    // A failed conversion yields an empty buffer, as an empty text does; the second test lets an
    // empty program still be saved.
    if (bytes.length() == 0 && !text.empty()) {
        problem = "the text holds characters that the system's encoding cannot write";
        return false;
    }
    std::string reason;
    if (replaceFile(std::string(path.fn_str()), std::string(bytes.data(), bytes.length()), reason))
        return true;
    problem = wxString::FromUTF8(reason);
    return false;
}
