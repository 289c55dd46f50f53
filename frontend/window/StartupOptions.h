#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// What the window learns from the process at start: the executable's path, from which the
// application directory (and with it the settings file) is found, and the command line.
struct StartupOptions {
    wxString executablePath;
    wxArrayString args;  // args[0] is the program's name

    // The running process: wxStandardPaths' executable path and the application's arguments.
    static StartupOptions fromProcess();
};
