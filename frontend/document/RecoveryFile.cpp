/*
 * Joins the origin and the edits into one text and splits them again at the first line break. The
 * marker that keep() writes in front is what read() recognises the file by.
 */
#include "document/RecoveryFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>

#include "document/ProgramText.h"
#include "files/PrivateFile.h"

namespace {

const char* const recoveryName = "zelt-recovery.frq";
const char* const firstLineStart = "# zelt recovery:";

}  // namespace

RecoveryFile::RecoveryFile(const wxString& settingsPath)
    : location(wxFileName(settingsPath).GetPathWithSep() + recoveryName) {}

bool RecoveryFile::keep(const Contents& contents, wxString& problem) const {
    // A file name with a line break in it cannot stand in the first line; the text is what
    // matters.
    const wxString origin = contents.origin.Find('\n') == wxNOT_FOUND ? contents.origin : "";
    const wxString firstLine = wxString(firstLineStart) + (origin.empty() ? "" : " " + origin);
    std::string reason;
    if (PrivateFile::keep(std::string(location.fn_str()),
                          (firstLine + "\n" + contents.text).utf8_string(), reason))
        return true;
    problem = wxString::FromUTF8(reason);
    return false;
}

bool RecoveryFile::read(Contents& contents, wxString& problem) const {
    // Counts a link whose target is missing as present, so that it reaches PrivateFile::read
    // instead of passing for no file.
    if (!wxFileName::Exists(location, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_ANY)) return false;
    const ProgramSource source = PrivateFile::read(std::string(location.fn_str()));
    if (!source.ok) {
        problem = wxString::FromUTF8(source.reason);
        return false;
    }
    const std::size_t lineEnd = source.text.find('\n');
    const std::string firstLine = source.text.substr(0, lineEnd);
    // `problem` stays untouched here, which tells a file without the marker from one that could
    // not be read.
    if (firstLine.rfind(firstLineStart, 0) != 0) return false;
    contents.origin = programText(firstLine.substr(std::string(firstLineStart).size()));
    // Takes off the space that keep() puts after the marker; a bare marker leaves the origin
    // empty.
    contents.origin.Trim(false);
    // Without a line break, lineEnd + 1 would wrap to 0 and return the marker line as text.
    contents.text =
        lineEnd == std::string::npos ? wxString() : programText(source.text.substr(lineEnd + 1));
    return true;
}

void RecoveryFile::discard() const {
    if (wxFileExists(location)) wxRemoveFile(location);
}
