#pragma once
#include <string>
#include <vector>

#include "GeneratorModel.h"

// The command line of zelt-run: [--port NAME] [--check] [--quiet] PROGRAM, PROGRAM "-" for stdin,
// and the dry run's [--timeline] [--plot FILE.svg] [--model N] [--crystal N] [--clock N].
struct RunnerOptions {
    std::string port;  // empty: the port stored in the settings file
    bool check = false;
    bool quiet = false;
    bool help = false;
    std::string program;
    bool timeline = false;
    std::string plotFile;
    // The generator a dry run plays on; the widest limits unless chosen. A model chosen without
    // its crystal gets the smallest crystal, so that what passes holds for every generator of
    // that model.
    GeneratorModel generator = GeneratorModel::widest();
    bool generatorChosen = false;
    bool crystalChosen = false;

    bool readsStdin() const { return program == "-"; }
    // Played on a recording generator only: no port is opened.
    bool dryRun() const { return check || timeline || !plotFile.empty(); }
};

// Parses the arguments after the program name. False with one line in *error on a bad command line.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error);

extern const char* const runnerUsage;
