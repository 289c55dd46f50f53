#pragma once
#include <wx/string.h>

#include <memory>

class wxFileConfig;

// The settings file zelt.cfg and its four keys; nobody else spells a key.
// Opened, read or written, and closed within one use; closing writes the file if a value changed.
class Settings {
public:
    // Where the settings file lies: appPath/zelt.cfg when appPath is a writable directory,
    // otherwise $XDG_CONFIG_HOME/zelt/zelt.cfg (by default ~/.config/zelt/zelt.cfg).
    static wxString filePath(const wxString& appPath);

    explicit Settings(const wxString& path);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Missing keys leave the fields as they were.
    void readFile(wxString& fileName, wxString& dir, wxString& path);
    void readPort(wxString& port);
    bool writeFileName(const wxString& value);
    bool writeDir(const wxString& value);
    bool writePath(const wxString& value);
    bool writePort(const wxString& value);

private:
    std::unique_ptr<wxFileConfig> config;
};
