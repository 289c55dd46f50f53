#include "Settings.h"

#include <wx/fileconf.h>

// Placeholder until the settings unit lands.
wxString Settings::filePath(const wxString& appPath) { return appPath + "/zelt.cfg"; }
Settings::Settings(const wxString&) {}
Settings::~Settings() {}
void Settings::readFile(wxString&, wxString&, wxString&) {}
void Settings::readPort(wxString&) {}
bool Settings::writeFileName(const wxString&) { return true; }
bool Settings::writeDir(const wxString&) { return true; }
bool Settings::writePath(const wxString&) { return true; }
bool Settings::writePort(const wxString&) { return true; }
