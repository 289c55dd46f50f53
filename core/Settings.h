#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class wxFileConfig;

// The settings file zelt.cfg: its four keys at the root and the recent files in a group of their
// own; nobody else spells a key.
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
    // The recently used program files, most recent first; at most maxRecentFiles are kept.
    wxArrayString readRecentFiles();
    bool writeRecentFiles(const wxArrayString& paths);

    static constexpr int maxRecentFiles = 9;

  private:
    std::unique_ptr<wxFileConfig> config;
};
