#include "PortChoice.h"

#include <unistd.h>
#include <wx/filefn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "settings/AppPath.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace {

// The window asks for a port when the stored one is shorter than this.
constexpr std::size_t shortestStoredPort = 3;
constexpr std::size_t longestPort = 254;

// The window's settings file is found from the window's executable: once installed, that is
// beside this one; in a build tree the window is built in frontend/, next to tools/.
std::string windowDir() {
    const std::string own = executableDir();
    if (own.empty()) return own;
    for (const std::string& dir : {own, own + "/../frontend"}) {
        if (access((dir + "/zelt").c_str(), X_OK) == 0) return dir;
    }
    return own;
}

}  // namespace

std::string executableDir() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return std::string();
    exe[length] = '\0';
    return findAppPath(wxString::FromUTF8(exe), wxGetCwd(), wxString()).utf8_string();
}

std::string settingsFile() {
    return SettingsLocation::filePath(wxString::FromUTF8(windowDir())).utf8_string();
}

bool choosePort(const std::string& fromOption, const std::string& configFile, std::string* port,
                std::string* error) {
    std::string candidate = fromOption;
    if (const char* fromEnvironment = std::getenv("ZELT_PORT");
        candidate.empty() && fromEnvironment != nullptr)
        candidate = fromEnvironment;
    if (candidate.empty()) {
        // A settings file named on the command line must be there; the user's may be missing.
        if (!configFile.empty() && access(configFile.c_str(), R_OK) != 0) {
            *error = "--config " + configFile + ": " + std::strerror(errno);
            return false;
        }
        wxString stored;
        const wxString settingsFile =
            wxString::FromUTF8(configFile.empty() ? ::settingsFile() : configFile);
        Settings settings(settingsFile);
        settings.readPort(stored);
        candidate = stored.utf8_string();
        if (candidate.size() < shortestStoredPort) {
            *error = "no serial port in " + settingsFile.utf8_string() +
                     (configFile.empty() ? ": give --port NAME, or choose a port in the window"
                                         : ": give --port NAME");
            // The settings could not be read: say why, lest the stored port seem forgotten.
            if (!settings.readProblem().empty())
                *error += " (" + settings.readProblem().utf8_string() + ")";
            return false;
        }
    }
    if (candidate.size() > longestPort) {
        *error = "port name longer than 254 characters";
        return false;
    }
    *port = candidate;
    return true;
}
