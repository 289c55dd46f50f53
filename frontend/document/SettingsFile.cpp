#include "document/SettingsFile.h"

#include "dialogs/Dialogs.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

wxString settingsFilePath(const wxString& appPath) {
    const wxString path = SettingsLocation::filePath(appPath);
    wxString unused;  // a write into a folder that cannot be made fails and is reported then
    SettingsLocation::makeFolder(path, unused);
    return path;
}

bool saveSettingsOrSay(Settings& settings, Dialogs& dialogs, wxWindow* parent) {
    wxString problem;
    if (settings.save(problem)) return true;
    dialogs.showMessage(parent, problem, "Settings", wxOK | wxICON_WARNING);
    return false;
}
