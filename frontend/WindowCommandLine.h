#pragma once
#include <wx/arrstr.h>

// The options zelt takes on its own, each only as the one argument. "-r FILE" belongs to the
// window's start-up; every other command line is ignored.
struct WindowCommandLine {
    bool version = false;    // --version: print "zelt <version>" and end
    bool help = false;       // --help: print the usage and end
    bool checkHelp = false;  // --check-help: open the window, load the help book, say which, end

    // args[0] is the program's name.
    static WindowCommandLine parse(const wxArrayString& args);
};

extern const char* const windowUsage;
