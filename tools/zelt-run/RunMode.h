#pragma once
#include <cstdio>
#include <string>

#include "engine/StartPoint.h"

// How zelt-run plays a program.
struct RunRequest {
    std::string port;
    // What standard output shows: the display redrawn in place (standard output is a
    // terminal), one readable line per event, or one line per change of a label.
    enum class Display { live, log, labels };
    Display display = Display::log;
    bool quiet = false;       // errors only
    bool keys = false;        // single keys at the terminal act as the window's tools
    bool verbose = false;     // the identification's trace lines on standard error
    bool resumeHint = true;   // after an early end, how to resume, on standard error
    std::string eventsFile;   // the run's events as JSON Lines; "-" standard output; "" none
    std::string controlPath;  // the control socket; "" none
    StartPoint start;         // where the run begins to play (--start-at, --from-line)
    std::string startGiven;   // the option that gave it, for messages
    std::string programFile;  // as given, for the hint on how to resume
};

// Runs a program on the generator at `request.port` as the window's Run does, showing the
// display on `out` and reports on `err`. Returns the exit status.
int runOnGenerator(const std::string& program, const RunRequest& request, std::FILE* out,
                   std::FILE* err);
