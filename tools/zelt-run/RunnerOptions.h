#pragma once
#include <string>
#include <vector>

#include "engine/StartPoint.h"
#include "generator/GeneratorModel.h"

// The command line of zelt-run: [-p NAME] [-c] [-q] [-l | --labels] [-v] [--events FILE]
// [--start-at TIME | --from-line N] PROGRAM, PROGRAM "-"
// for standard input, and the dry run's [--timeline] [--plot FILE.svg] [--model N] [--crystal N]
// [--clock N]; --check [--format text|json|gnu] takes several programs; -h and -V stand alone,
// and so do --list-ports [--probe] and --list-models. [--config FILE] names the settings file
// the port is read from.
struct RunnerOptions {
    std::string port;  // empty: the port stored in the settings file
    bool check = false;
    bool quiet = false;
    bool log = false;         // one readable line per event, also on a terminal
    bool labels = false;      // one line per change of a label, also on a terminal
    bool verbose = false;     // the identification's trace lines
    std::string controlPath;  // --control: the Unix socket that takes commands; "" none
    std::string eventsFile;   // --events: where the run's events go as JSON Lines; "-" stdout
    // --start-at TIME or --from-line N: where the run begins to play on the generator.
    StartPoint start;
    std::string startGiven;  // the option as given, for messages
    bool help = false;
    bool version = false;
    std::string program;                // the first of `programs`
    std::vector<std::string> programs;  // several only with --check
    enum class Format { text, json, gnu };
    Format format = Format::text;  // --format: how --check writes what it found
    bool timeline = false;
    std::string plotFile;
    // The generator a dry run plays on; the widest limits unless chosen. A model chosen without
    // its crystal gets the smallest crystal, so that what passes holds for every generator of
    // that model.
    GeneratorModel generator = GeneratorModel::widest();
    bool generatorChosen = false;
    bool crystalChosen = false;

    // Where the port comes from besides -p, and the listings that take no program.
    std::string configFile;   // --config: read instead of the user's settings file
    bool listPorts = false;   // --list-ports
    bool probe = false;       // --probe: with --list-ports, ask each pseudo-terminal who it is
    bool listModels = false;  // --list-models

    bool listing() const { return listPorts || listModels; }
    bool readsStdin() const { return program == "-"; }
    // Played on a recording generator only: no port is opened.
    bool dryRun() const { return check || timeline || !plotFile.empty(); }
};

// Parses the arguments after the program name. False with one line in *error on a bad command
// line. Uses getopt_long, so it is not for two threads at once.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error);

// The text of --help: the usage, every option, the keys and the exit statuses.
std::string runnerUsage();
