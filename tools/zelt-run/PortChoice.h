#pragma once
#include <string>

// The port to run on: the one given with --port, else the one the window stored in its zelt.cfg
// (the same file the window uses, see SettingsLocation.h). False with a one-line reason in *error
// when there is none.
bool choosePort(const std::string& fromOption, std::string* port, std::string* error);

// The window's zelt.cfg, where the port and the identified generator are kept.
std::string settingsFile();

// Directory of the running executable; empty when it cannot be found.
std::string executableDir();
