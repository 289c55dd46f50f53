#include "RunnerOptions.h"

#include <cctype>

const char* const runnerUsage =
    "usage: zelt-run [--port NAME] [--check] [--quiet] PROGRAM\n"
    "  PROGRAM      a frequency program file, or - for standard input\n"
    "  --port NAME  serial port of the generator (default: the port in zelt.cfg)\n"
    "  --check      check the program only and give its exact time; opens no port\n"
    "  --quiet      print errors only\n"
    "  keys at a terminal: p pause, h hold, s skip, r resume, q stop\n"
    "dry run, without a port:\n"
    "  --timeline       print the steps of the run as CSV\n"
    "  --plot FILE.svg  draw the steps of the run\n"
    "  --model N        generator model 1..4 (R2-A..R2-D) to play on (default 4)\n"
    "  --crystal N      its channel A crystal code 0..2 (default 2, or 0 with --model)\n"
    "  --clock N        its channel B clock code 0..2 (default 2)\n";

namespace {

const std::string portOption = "--port";

// "--name VALUE" or "--name=VALUE": true when `arg` is the option; its value goes to *value,
// empty when missing.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string* value) {
    const std::string& arg = args[i];
    if (arg == name) {
        *value = i + 1 < args.size() ? args[++i] : std::string();
        return true;
    }
    if (arg.compare(0, name.size() + 1, name + "=") != 0) return false;
    *value = arg.substr(name.size() + 1);
    return true;
}

bool parseCode(const std::string& text, int low, int high, int* code) {
    if (text.size() != 1 || text[0] < '0' + low || text[0] > '0' + high) return false;
    *code = text[0] - '0';
    return true;
}

bool endsWith(std::string text, const std::string& tail) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The dry run's own options; true when `args[i]` was one. A bad value leaves *error set.
bool parseDryRunOption(const std::vector<std::string>& args, std::size_t& i, RunnerOptions* options,
                       std::string* error) {
    std::string value;
    if (args[i] == "--timeline") {
        options->timeline = true;
    } else if (takeValue(args, i, "--plot", &value)) {
        options->plotFile = value;
        if (value.empty()) {
            *error = "--plot needs a file name ending in .svg";
        } else if (endsWith(value, ".png")) {
            *error =
                "--plot writes SVG only: PNG needs the toolkit's window library, which "
                "zelt-run does not use; give a file name ending in .svg";
        } else if (!endsWith(value, ".svg")) {
            *error = "--plot needs a file name ending in .svg";
        }
    } else if (takeValue(args, i, "--model", &value)) {
        if (!parseCode(value, 1, 4, &options->generator.model))
            *error = "--model needs a model code from 1 to 4";
        options->generatorChosen = true;
    } else if (takeValue(args, i, "--crystal", &value)) {
        if (!parseCode(value, 0, 2, &options->generator.crystal))
            *error = "--crystal needs a crystal code from 0 to 2";
        options->generatorChosen = true;
        options->crystalChosen = true;
    } else if (takeValue(args, i, "--clock", &value)) {
        if (!parseCode(value, 0, 2, &options->generator.clock))
            *error = "--clock needs a clock code from 0 to 2";
        options->generatorChosen = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error) {
    bool optionsEnded = false;
    bool haveProgram = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (haveProgram) {
                *error = "more than one program given: '" + arg + "'";
                return false;
            }
            options->program = arg;
            haveProgram = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (std::string bad; parseDryRunOption(args, i, options, &bad)) {
            if (!bad.empty()) {
                *error = bad;
                return false;
            }
        } else if (arg == "--check") {
            options->check = true;
        } else if (arg == "--quiet" || arg == "-q") {
            options->quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == portOption) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                *error = "--port needs a port name";
                return false;
            }
            options->port = args[++i];
        } else if (arg.compare(0, portOption.size() + 1, portOption + "=") == 0) {
            options->port = arg.substr(portOption.size() + 1);
            if (options->port.empty()) {
                *error = "--port needs a port name";
                return false;
            }
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (options->help) return true;
    if (!haveProgram) {
        *error = "no program given";
        return false;
    }
    if (options->generatorChosen && !options->dryRun()) {
        *error =
            "--model, --crystal and --clock go with --check, --timeline or --plot; a run "
            "plays on the generator that answers";
        return false;
    }
    if (options->generatorChosen && !options->crystalChosen) options->generator.crystal = 0;
    if (options->timeline && options->check) {
        *error = "--timeline and --check both print on the standard output; give one of them";
        return false;
    }
    return true;
}
