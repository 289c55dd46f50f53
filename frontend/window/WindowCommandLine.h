#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// The window's command line. --verbose and "--control PATH" may stand anywhere; of the rest,
// --version, --help,
// --check-help and a program file each count only as the one argument, "-r PROGRAM" only as the
// two. Every other command line is ignored.
struct WindowCommandLine {
    bool version = false;     // --version: print "zelt <version>" and end
    bool help = false;        // --help: print the usage and end
    bool checkHelp = false;   // --check-help: open the window, load the help book, say which, end
    bool verbose = false;     // --verbose: the identification's trace lines on standard output
    wxString controlPath;     // --control PATH: the Unix socket other processes control runs on
    wxString program;         // a program file to load at start (as given), empty for none
    bool runProgram = false;  // -r: ... and run it at once

    // args[0] is the program's name.
    static WindowCommandLine parse(const wxArrayString& args);
};

extern const char* const windowUsage;

// The one line zelt prints when no display can be opened.
extern const char* const noDisplayMessage;
