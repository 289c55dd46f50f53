#pragma once
#include <cstdio>
#include <string>

#include "SimGenerator.h"

// zelt-sim's command line: one table of options drives the parser and the usage text.
namespace sim {

struct ProgramSettings {
    // The generator answers as the one zelt-run --check assumes when it knows of none.
    ProgramSettings();

    Options generator;
    std::string linkPath;
    bool forceLink = false;  // replace a link left at linkPath
    bool raw = false;
    // For scripts and CI: end when the client is done, and a log with wall-clock times.
    bool exitWhenClosed = false;
    std::string logPath;  // --log: each command and line event, with the wall-clock time
    bool json = false;    // --json: the --log lines as JSON objects
};

// Exit status for a command line zelt-sim cannot use.
constexpr int kUsageError = 2;
// parseCommandLine's result when the program should go on and run.
constexpr int kRun = -1;

// Parses argv into `settings`. Returns kRun to go on, 0 after --help (usage to `out`) or
// --version ("zelt-sim <version>" to `out`), kUsageError after writing a message for a bad
// option, a missing or bad value, --force without --link, --json without --log or a stray
// argument to `err`.
int parseCommandLine(int argc, char** argv, ProgramSettings* settings, std::FILE* out,
                     std::FILE* err);

// Every option with its value and meaning.
void printUsage(std::FILE* out);

}  // namespace sim
