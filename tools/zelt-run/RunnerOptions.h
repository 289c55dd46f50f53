#pragma once
#include <string>
#include <vector>

// The command line of zelt-run: [--port NAME] [--check] [--quiet] PROGRAM, PROGRAM "-" for stdin.
struct RunnerOptions {
    std::string port;  // empty: the port stored in the settings file
    bool check = false;
    bool quiet = false;
    bool help = false;
    std::string program;

    bool readsStdin() const { return program == "-"; }
};

// Parses the arguments after the program name. False with one line in *error on a bad command line.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error);

extern const char* const runnerUsage;
