#pragma once
#include <wx/string.h>

class Dialogs;
class Settings;
class wxWindow;

// The settings file of the program whose executable lies in `appPath`. Its folder is made
// first: every command that opens the settings may write them.
wxString settingsFilePath(const wxString& appPath);
// Writes the changed settings; a failure is shown with the file and its reason. True when the
// file holds them.
bool saveSettingsOrSay(Settings& settings, Dialogs& dialogs, wxWindow* parent);
