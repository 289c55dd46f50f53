#include "settings/Settings.h"

#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

#include "files/AtomicFile.h"

namespace {

const char* const fileNameKey = "filename";
const char* const dirKey = "dir";
const char* const pathKey = "path";
const char* const portKey = "port";
// Group of the recent files, one key each: file1 (the most recent) to file9.
const char* const recentGroup = "/recent";
const char* const recentKeyPattern = "/recent/file%d";
// The generator of the last identification: its model digit, crystal and clock codes.
const char* const generatorKeys[] = {"/generator/model", "/generator/crystal", "/generator/clock"};

// Why the file at `path` is not to be read, or empty. A missing file is no problem: it is made
// when a value is saved.
wxString unreadableReason(const wxString& path) {
    struct stat info {};
    if (stat(path.fn_str(), &info) != 0) return wxString();
    if (!S_ISREG(info.st_mode))
        return wxString::Format("The settings file %s is not a plain file; the defaults are used.",
                                path);
    if (static_cast<std::uint64_t>(info.st_size) <= Settings::maxFileBytes) return wxString();
    return wxString::Format(
        "The settings file %s is too large (%llu bytes, at most 1 MiB); the defaults are used.",
        path, static_cast<unsigned long long>(info.st_size));
}

}  // namespace

Settings::Settings(const wxString& path) : location(path), problemReading(unreadableReason(path)) {
    if (problemReading.empty()) {
        config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE);
    } else {
        wxMemoryInputStream nothing(nullptr, 0);
        config = std::make_unique<wxFileConfig>(nothing);
    }
    // Saving is ours, whole or not at all; the toolkit's own would rewrite the file in place.
    config->DisableAutoSave();
    // Values are paths and port names the user chose; "$HOME" in one must stay as written.
    config->SetExpandEnvVars(false);
}

Settings::~Settings() {
    wxString problem;
    if (!save(problem)) wxLogError("%s", problem);
}

bool Settings::save(wxString& problem) {
    if (!changed) return true;
    changed = false;
    wxMemoryOutputStream text;
    std::string reason = "cannot compose the settings";
    if (config->Save(text, wxConvUTF8)) {
        const std::string bytes(
            static_cast<const char*>(text.GetOutputStreamBuffer()->GetBufferStart()),
            text.GetSize());
        if (replaceFile(std::string(location.fn_str()), bytes, reason)) return true;
    }
    problem = wxString::Format("Could not write the settings file %s: %s", location,
                               wxString::FromUTF8(reason));
    return false;
}

bool Settings::writeValue(const char* key, const wxString& value) {
    wxString stored;
    if (config->Read(key, &stored) && stored == value) return true;
    changed = true;
    return config->Write(key, value);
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
    return writeValue(fileNameKey, value);
}

bool Settings::writeDir(const wxString& value) {
    return writeValue(dirKey, value);
}

bool Settings::writePath(const wxString& value) {
    return writeValue(pathKey, value);
}

bool Settings::writePort(const wxString& value) {
    return writeValue(portKey, value);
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
    changed = true;
    config->DeleteGroup(recentGroup);
    bool written = true;
    for (std::size_t i = 0; i < paths.size() && i < static_cast<std::size_t>(maxRecentFiles); ++i)
        written =
            config->Write(wxString::Format(recentKeyPattern, static_cast<int>(i + 1)), paths[i]) &&
            written;
    return written;
}

bool Settings::readGenerator(int& model, int& crystal, int& clock) {
    int* const fields[] = {&model, &crystal, &clock};
    long values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (!config->Read(generatorKeys[i], &values[i])) return false;
    for (int i = 0; i < 3; ++i) *fields[i] = static_cast<int>(values[i]);
    return true;
}

bool Settings::writeGenerator(int model, int crystal, int clock) {
    const int values[] = {model, crystal, clock};
    bool written = true;
    for (int i = 0; i < 3; ++i)
        written = writeValue(generatorKeys[i], wxString::Format("%d", values[i])) && written;
    return written;
}
