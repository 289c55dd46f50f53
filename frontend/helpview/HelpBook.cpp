/*
 * Builds the list of places for the help book and picks the first file that exists.
 */
#include "helpview/HelpBook.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "files/DataDir.h"

namespace {

const char* const bookName = "help/zelt.hhp";

// Passing through wxFileName gives the path the platform's own separators.
wxString native(const wxString& path) {
    return wxFileName(path).GetFullPath();
}

}  // namespace

wxArrayString helpBookCandidates(const wxString& appPath) {
    wxArrayString candidates;
    candidates.Add(native(bookName));
    for (const wxString& dir : dataDirCandidates(appPath))
        candidates.Add(native(dir + "/" + bookName));
    return candidates;
}

wxString findHelpBook(const wxArrayString& candidates) {
    for (const wxString& candidate : candidates)
        if (wxFileExists(candidate)) return candidate;
    // An empty list still yields a name, the plain relative one.
    return candidates.empty() ? wxString(bookName) : candidates[0];
}
