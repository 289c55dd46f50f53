#include "RunnerOptions.h"

#include <getopt.h>

#include <cstring>

namespace {

// One table for the parser and for --help.
struct OptionSpec {
    const char* longName;
    char shortName;
    const char* argument;  // null: the option takes none
    const char* meaning;
};

const OptionSpec optionTable[] = {
    {"port", 'p', "NAME", "serial port of the generator (default: the port in zelt.cfg)"},
    {"check", 'c', nullptr, "check the program only; opens no port"},
    {"quiet", 'q', nullptr, "print errors only"},
    {"log", 'l', nullptr, "one line per display change, also on a terminal"},
    {"verbose", 'v', nullptr, "also print the identification exchange on standard error"},
    {"help", 'h', nullptr, "print this help and exit"},
    {"version", 'V', nullptr, "print the version and exit"},
};

const char* const usageLine =
    "usage: zelt-run [--port NAME] [--check] [--quiet] [--log] [--verbose] PROGRAM\n";

const char* const usageTail =
    "On a terminal the display is redrawn in place; in a pipe, or with --log, each change of\n"
    "the display is one line.\n"
    "Keys at a terminal: p pause, h hold, s skip, r resume, q stop.\n"
    "Exit status:\n"
    "  0      played to the end or stopped by the user; with --check: the program is correct\n"
    "  1      a fault in the program\n"
    "  2      a usage error or an unreadable program file\n"
    "  3      the generator could not be used: missing, busy, not a serial line, no\n"
    "         permission, no answer, a rejected identification, lost or stalled during the run\n"
    "  128+N  stopped by signal N after the resting sequence (130 for Ctrl-C)\n";

std::string optionString() {
    std::string shortOptions = ":";  // ':' for a missing argument, reported by us
    for (const OptionSpec& spec : optionTable) {
        shortOptions += spec.shortName;
        if (spec.argument != nullptr) shortOptions += ':';
    }
    return shortOptions;
}

std::vector<option> longOptions() {
    std::vector<option> options;
    for (const OptionSpec& spec : optionTable)
        options.push_back({spec.longName,
                           spec.argument != nullptr ? required_argument : no_argument, nullptr,
                           spec.shortName});
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// getopt_long keeps its place in globals; optind 0 makes it start afresh (GNU).
class ArgumentVector {
  public:
    explicit ArgumentVector(const std::vector<std::string>& args) : strings(1, "zelt-run") {
        strings.insert(strings.end(), args.begin(), args.end());
        for (std::string& text : strings) pointers.push_back(&text[0]);
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(strings.size()); }
    char** vector() { return pointers.data(); }
    // After the parse, in getopt_long's order: options first, then the operands.
    std::string at(int index) const { return pointers[index]; }

  private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// The option as the user wrote it: "--name" (without "=value") or "-x" out of a group.
std::string asGiven(const std::string& argument, int shortName) {
    if (argument.rfind("--", 0) == 0 || shortName == 0)
        return argument.substr(0, argument.find('='));
    return std::string("-") + char(shortName);
}

}  // namespace

bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error) {
    ArgumentVector argv(args);
    const std::string shortOptions = optionString();
    const std::vector<option> longs = longOptions();
    opterr = 0;
    optind = 0;
    for (;;) {
        const int found =
            getopt_long(argv.count(), argv.vector(), shortOptions.c_str(), longs.data(), nullptr);
        if (found == -1) break;
        const std::string given = asGiven(argv.at(optind - 1), optopt);  // for messages
        switch (found) {
            case 'p':
                options->port = optarg;
                if (options->port.empty()) {
                    *error = "--port needs a port name";
                    return false;
                }
                break;
            case 'c':
                options->check = true;
                break;
            case 'q':
                options->quiet = true;
                break;
            case 'l':
                options->log = true;
                break;
            case 'v':
                options->verbose = true;
                break;
            case 'h':
                options->help = true;
                break;
            case 'V':
                options->version = true;
                break;
            case ':':
                *error = given + " needs a port name";
                return false;
            default:
                *error = "bad option '" + given + "' (see --help)";
                return false;
        }
    }
    if (options->help || options->version) return true;

    const int operands = argv.count() - optind;
    if (operands == 0) {
        *error = "no program given (see --help)";
        return false;
    }
    if (operands > 1) {
        *error = "more than one program given: '" + argv.at(optind + 1) + "'";
        return false;
    }
    options->program = argv.at(optind);
    return true;
}

std::string runnerUsage() {
    std::string text = usageLine;
    text += "Checks a frequency program, then plays it on the generator.\n";
    text += "  PROGRAM          a frequency program file, or - for standard input\n";
    for (const OptionSpec& spec : optionTable) {
        std::string names = std::string("  -") + spec.shortName + ", --" + spec.longName;
        if (spec.argument != nullptr) names += std::string(" ") + spec.argument;
        names.resize(19, ' ');
        text += names + spec.meaning + "\n";
    }
    return text + usageTail;
}
