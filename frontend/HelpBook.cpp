#include "HelpBook.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

const char* const bookName = "help/zelt.hhp";

wxString native(const wxString& path) {
    return wxFileName(path).GetFullPath();
}

}  // namespace

wxArrayString helpBookCandidates(const wxString& appPath) {
    wxArrayString candidates;
    candidates.Add(native(bookName));
    if (!appPath.empty()) {
        candidates.Add(native(appPath + "/" + bookName));
        candidates.Add(native(appPath + "/../../" + bookName));
    }
#ifdef ZELT_SOURCE_HELP_DIR
    candidates.Add(native(wxString(ZELT_SOURCE_HELP_DIR) + "/zelt.hhp"));
#endif
#ifdef ZELT_HELP_DIR
    candidates.Add(native(wxString(ZELT_HELP_DIR) + "/zelt.hhp"));
#endif
    return candidates;
}

wxString findHelpBook(const wxArrayString& candidates) {
    for (const wxString& candidate : candidates)
        if (wxFileExists(candidate)) return candidate;
    return candidates.empty() ? wxString(bookName) : candidates[0];
}
