#include "files/DataDir.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

wxString folded(const wxString& dir) {
    wxFileName name = wxFileName::DirName(dir);
    name.Normalize(wxPATH_NORM_DOTS);
    wxString path = name.GetPath();
    return path.empty() ? wxString("/") : path;
}

void addOnce(wxArrayString& dirs, const wxString& dir) {
    if (dir.empty()) return;
    const wxString path = folded(dir);
    if (dirs.Index(path) == wxNOT_FOUND) dirs.Add(path);
}

}  // namespace

wxArrayString dataDirCandidates(const wxString& exeDir, const wxString& relativeDir,
                                const wxString& installedDir) {
    wxArrayString dirs;
    if (!exeDir.empty()) {
        addOnce(dirs, exeDir);
        if (!relativeDir.empty()) addOnce(dirs, exeDir + "/" + relativeDir);
    }
    addOnce(dirs, installedDir);
    return dirs;
}

wxArrayString dataDirCandidates(const wxString& exeDir) {
    return dataDirCandidates(exeDir, relativeDataDir(), installedDataDir());
}

wxString findDataFile(const wxArrayString& dirs, const wxString& relative) {
    for (const wxString& dir : dirs) {
        const wxString path = dir + "/" + relative;
        if (wxFileExists(path) || wxDirExists(path)) return path;
    }
    return wxString();
}

wxString relativeDataDir() {
    return ZELT_RELATIVE_DATA_DIR;
}

wxString installedDataDir() {
    return ZELT_INSTALLED_DATA_DIR;
}
