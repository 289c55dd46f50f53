/*
 * Finds the installed examples, describes each by a comment near its start, and tells whether a
 * path is one of them. Nothing is cached, so each call looks at the disk again. A missing folder
 * is passed on as an empty string, which gives an empty list and makes the membership test false.
 */
#include "document/ExampleList.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <algorithm>

#include "files/DataDir.h"

namespace {

const char* const folderName = "examples";
const char* const programPattern = "*.frq";
const wxUniChar commentMark = '#';
// Enough of a file for its first comment; examples begin with one.
constexpr std::size_t headBytes = 4096;

wxString headOf(const wxString& path) {
    wxFFile file(path, "rb");
    // A file that cannot be opened is still listed, only without a description.
    if (!file.IsOpened()) return wxString();
    char buffer[headBytes];
    const std::size_t got = file.Read(buffer, sizeof buffer);
    return wxString::FromUTF8(buffer, got);
}

}  // namespace

wxString examplesFolder(const wxString& appDir) {
    const wxString found = findDataFile(dataDirCandidates(appDir), folderName);
    return wxDirExists(found) ? found : wxString();
}

wxString firstCommentLine(const wxString& text) {
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        // Stripping also removes the carriage return of a CRLF line. "  # Blink a lamp" gives
        // "Blink a lamp", and lines before it that are not comments are passed over.
        const wxString line = lines.GetNextToken().Strip(wxString::both);
        if (line.StartsWith(commentMark)) return line.Mid(1).Strip(wxString::both);
    }
    return wxString();
}

std::vector<ExampleProgram> listExamples(const wxString& folder) {
    std::vector<ExampleProgram> examples;
    wxDir listing;
    if (folder.empty() || !wxDirExists(folder) || !listing.Open(folder)) return examples;
    wxString name;
    for (bool more = listing.GetFirst(&name, programPattern, wxDIR_FILES); more;
         more = listing.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        examples.push_back({path, name, firstCommentLine(headOf(path))});
    }
    // A directory is read in no particular order. The comparison is case-sensitive, so "Zoo.frq"
    // comes before "alpha.frq".
    std::sort(examples.begin(), examples.end(),
              [](const ExampleProgram& a, const ExampleProgram& b) { return a.name < b.name; });
    return examples;
}

bool isExampleFile(const wxString& path, const wxString& appDir) {
    return liesInFolder(path, examplesFolder(appDir));
}

bool liesInFolder(const wxString& path, const wxString& folder) {
    if (path.empty() || folder.empty()) return false;
    wxFileName file(path);
    wxFileName dir = wxFileName::DirName(folder);
    // Dots are resolved before comparing: with the folder "/x/examples", the path
    // "/x/examples/../a.frq" becomes "/x/a.frq", whose folder "/x" does not match.
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return wxFileName::DirName(file.GetPath()).SameAs(dir);
}
