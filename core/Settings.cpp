#include "Settings.h"

#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

const char* const fileNameKey = "filename";
const char* const dirKey = "dir";
const char* const pathKey = "path";
const char* const portKey = "port";
const char* const settingsName = "zelt.cfg";
// Group of the recent files, one key each: file1 (the most recent) to file9.
const char* const recentGroup = "/recent";
const char* const recentKeyPattern = "/recent/file%d";

bool isWritableDirectory(const wxString& dir) {
    return !dir.empty() && wxDirExists(dir) && access(dir.fn_str(), W_OK) == 0;
}

// The per-user place for when the executable's directory cannot take the file.
wxString userConfigDir() {
    wxString base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one would depend on the working dir.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base)) {
        base = wxGetHomeDir() + "/.config";
    }
    return base + "/zelt";
}

}  // namespace

wxString Settings::filePath(const wxString& appPath) {
    if (isWritableDirectory(appPath)) return appPath + "/" + settingsName;
    const wxString dir = userConfigDir();
    if (!wxDirExists(dir)) wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir + "/" + settingsName;
}

Settings::Settings(const wxString& path)
    : config(std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE)) {
    // Values are paths and port names the user chose; "$HOME" in one must stay as written.
    config->SetExpandEnvVars(false);
}

Settings::~Settings() {
    config->Flush();
}

void Settings::readFile(wxString& fileName, wxString& dir, wxString& path) {
    config->Read(fileNameKey, &fileName);
    config->Read(dirKey, &dir);
    config->Read(pathKey, &path);
}

void Settings::readPort(wxString& port) {
    config->Read(portKey, &port);
}

bool Settings::writeFileName(const wxString& value) {
    return config->Write(fileNameKey, value);
}

bool Settings::writeDir(const wxString& value) {
    return config->Write(dirKey, value);
}

bool Settings::writePath(const wxString& value) {
    return config->Write(pathKey, value);
}

bool Settings::writePort(const wxString& value) {
    return config->Write(portKey, value);
}

wxArrayString Settings::readRecentFiles() {
    wxArrayString paths;
    wxString path;
    for (int i = 1; i <= maxRecentFiles; ++i)
        if (config->Read(wxString::Format(recentKeyPattern, i), &path) && !path.empty())
            paths.Add(path);
    return paths;
}

bool Settings::writeRecentFiles(const wxArrayString& paths) {
    if (readRecentFiles() == paths) return true;
    config->DeleteGroup(recentGroup);
    bool written = true;
    for (std::size_t i = 0; i < paths.size() && i < static_cast<std::size_t>(maxRecentFiles); ++i)
        written =
            config->Write(wxString::Format(recentKeyPattern, static_cast<int>(i + 1)), paths[i]) &&
            written;
    return written;
}
