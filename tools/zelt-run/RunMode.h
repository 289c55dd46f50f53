#pragma once
#include <cstdio>
#include <string>

// How zelt-run plays a program.
struct RunRequest {
    std::string port;
    bool quiet = false;      // errors only
    bool keys = false;       // single keys at the terminal act as the window's tools
    bool live = false;       // redraw the display in place (standard output is a terminal)
    bool verbose = false;    // the identification's trace lines on standard error
    std::string eventsFile;  // the run's events as JSON Lines; "-" standard output; "" none
};

// Runs a program on the generator at `request.port` as the window's Run does, showing the
// display on `out` and reports on `err`. Returns the exit status.
int runOnGenerator(const std::string& program, const RunRequest& request, std::FILE* out,
                   std::FILE* err);
