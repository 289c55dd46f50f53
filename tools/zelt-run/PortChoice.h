#pragma once
#include <string>

// The port to run on, the first there is of: --port, the environment's ZELT_PORT, the port
// stored in the settings file named by --config (`configFile`), else in the window's zelt.cfg
// (the same file the window uses, see SettingsLocation.h). False with a one-line reason in
// *error when there is none.
bool choosePort(const std::string& fromOption, const std::string& configFile, std::string* port,
                std::string* error);

// The window's zelt.cfg, where the port and the identified generator are kept.
std::string settingsFile();

// Directory of the running executable; empty when it cannot be found.
std::string executableDir();
