#include "RunnerOptions.h"

const char* const runnerUsage =
    "usage: zelt-run [--port NAME] [--check] [--quiet] PROGRAM\n"
    "  PROGRAM      a frequency program file, or - for standard input\n"
    "  --port NAME  serial port of the generator (default: the port in zelt.cfg)\n"
    "  --check      check the program only; opens no port\n"
    "  --quiet      print errors only\n"
    "  keys at a terminal: p pause, h hold, s skip, r resume, q stop\n";

namespace {

const std::string portOption = "--port";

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
    return true;
}
