/*
 * Builds the list of ports to offer: the scanned serial devices first, then symbolic links that
 * lead to pseudo-terminals. Each link folder is made absolute, listed and sorted on its own, and
 * its links are appended unless an entry of that name is already there.
 */
#include "serial/PortCandidates.h"

#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>

namespace {

const char* const tempFolder = "/tmp";

// Uses lstat, which looks at the link itself, so a link whose target is gone still counts.
bool isLink(const wxString& path) {
    struct stat status;
    return ::lstat(path.fn_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool exists(const wxString& path) {
    struct stat status;
    return ::stat(path.fn_str(), &status) == 0;
}

std::vector<SerialPortEntry> terminalLinksIn(const wxString& folder, const wxString& ptsRoot) {
    std::vector<SerialPortEntry> found;
    wxDir listing;
    if (!wxDir::Exists(folder) || !listing.Open(folder)) return found;
    wxString name;
    for (bool more = listing.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        if (!isLink(path)) continue;
        const wxString target = linkTarget(path);
        // A dangling link is kept too; the last field records whether its terminal exists now.
        if (target.StartsWith(ptsRoot)) found.push_back({path, target, exists(target)});
    }
    std::sort(found.begin(), found.end(),
              [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.name < b.name; });
    return found;
}

}  // namespace

PortPlaces usualPortPlaces() {
    PortPlaces places;
    places.linkFolders.Add(wxGetCwd());
    places.linkFolders.Add(tempFolder);
    return places;
}

std::vector<SerialPortEntry> portCandidates(const PortPlaces& places) {
    std::vector<SerialPortEntry> entries = scanSerialPorts(places.devRoot);
    // The closing slash keeps the prefix test from matching a sibling such as /dev/ptsx.
    const wxString ptsRoot = places.devRoot + "/pts/";
    for (const wxString& folder : places.linkFolders) {
        const wxString absolute = wxFileName::DirName(folder).GetAbsolutePath();
        // Drops the trailing slash, since terminalLinksIn adds its own: "/tmp/" becomes "/tmp",
        // while "/" stays.
        const wxString trimmed = absolute.length() > 1 && absolute.EndsWith("/")
                                     ? absolute.Left(absolute.length() - 1)
                                     : absolute;
        for (SerialPortEntry& entry : terminalLinksIn(trimmed, ptsRoot)) {
            // A folder can come twice, as when the program runs in /tmp.
            const bool listed =
                std::any_of(entries.begin(), entries.end(),
                            [&](const SerialPortEntry& e) { return e.name == entry.name; });
            if (!listed) entries.push_back(std::move(entry));
        }
    }
    return entries;
}
