#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const settingsName = "zelt.cfg";

// $HOME when it is an absolute path; else, as when it is unset, the user's entry in the password
// database. A relative or empty HOME would name a folder that depends on the working directory
// (the toolkit would even take a relative settings path as one below the home folder).
wxString homeFolder() {
    wxString home;
    if (wxGetEnv("HOME", &home) && wxIsAbsolutePath(home)) return home;
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return wxString::FromUTF8(entry->pw_dir);
    return "/";
}

wxString userConfigDir() {
    wxString base;
    // A relative XDG_CONFIG_HOME would depend on the working directory; the XDG rules say to
    // ignore it.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base)) {
        base = homeFolder();
        if (!base.EndsWith("/")) base += "/";
        base += ".config";
    }
    return base + "/zelt";
}

}  // namespace

namespace SettingsLocation {

wxString filePath(const wxString& appDir) {
    if (!appDir.empty()) {
        const wxString beside = appDir + "/" + settingsName;
        if (wxFileExists(beside)) return beside;
    }
    return userConfigDir() + "/" + settingsName;
}

// mkdir(2) itself, folder by folder: the toolkit's Mkdir would report a failure in a box of its
// own, without the reason the caller wants to give. The folders made are the user's alone, as
// the XDG rules ask: edits kept over an abrupt end go only into a folder nobody else may write.
bool makeFolder(const wxString& settingsFile, wxString& reason) {
    const wxString folder = wxPathOnly(settingsFile);
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const wxString part = slash == wxString::npos ? folder : folder.substr(0, slash);
        if (!part.empty() && !wxDirExists(part) && ::mkdir(part.fn_str(), 0700) != 0 &&
            errno != EEXIST) {
            reason = wxString::Format("%s: %s", part, wxString::FromUTF8(std::strerror(errno)));
            return false;
        }
        if (slash == wxString::npos) break;
    }
    if (wxDirExists(folder)) return true;
    reason = wxString::Format("%s: %s", folder, wxString::FromUTF8(std::strerror(ENOTDIR)));
    return false;
}

}  // namespace SettingsLocation
