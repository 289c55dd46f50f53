#pragma once
#include <wx/string.h>

// Where zelt.cfg lies. The window and zelt-run both ask here, each with the directory of the
// window's executable, so they read and write the same file. In this order:
//   1. appDir/zelt.cfg, only when that file already exists: a portable tree, made so on purpose;
//   2. $XDG_CONFIG_HOME/zelt/zelt.cfg, when XDG_CONFIG_HOME is an absolute path;
//   3. $HOME/.config/zelt/zelt.cfg; a HOME that is empty or relative counts as unset, and the
//      home folder is then the user's entry in the password database.
// Root is no exception: the folder of an installed program never receives a settings file.
namespace SettingsLocation {

// The file's path. Looks, makes nothing.
wxString filePath(const wxString& appDir);

// Makes the folders of `settingsFile` that are missing, so that the file can be written. False,
// with the system's reason in `reason`, when one cannot be made. Folders are made with mode
// 0700 (the user's alone).
bool makeFolder(const wxString& settingsFile, wxString& reason);

}  // namespace SettingsLocation
