#pragma once
#include <string>
#include <vector>

// The command line of zelt-run: [-p NAME] [-c] [-q] PROGRAM, PROGRAM "-" for standard input;
// -h and -V stand alone.
struct RunnerOptions {
    std::string port;  // empty: the port stored in the settings file
    bool check = false;
    bool quiet = false;
    bool log = false;      // line by line even on a terminal
    bool verbose = false;  // the identification's trace lines
    bool help = false;
    bool version = false;
    std::string program;

    bool readsStdin() const { return program == "-"; }
};

// Parses the arguments after the program name. False with one line in *error on a bad command
// line. Uses getopt_long, so it is not for two threads at once.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error);

// The text of --help: the usage, every option, the keys and the exit statuses.
std::string runnerUsage();
