/*
 * Turns the command line into a RunnerOptions and prints the help, both from one option table.
 * parseRunnerOptions copies the arguments into an ArgumentVector, lets getopt_long walk them with
 * the short and long forms built from the table, and hands options that need more than a flag to
 * the take functions. What depends on several options at once is settled after that loop, because
 * options may come in either order; checkCombination comes last. A failure returns false with a
 * message in *error, and the options filled so far are then not meant for use. The parse runs on
 * getopt's global variables, so two parses must not overlap.
 */
#include "RunnerOptions.h"

#include <getopt.h>

#include <cctype>
#include <cstring>
#include <utility>

namespace {

// One table for the parser and for --help.
struct OptionSpec {
    const char* longName;
    int code;              // the short option's letter, or a code above any letter
    // Decides three things at once: the ':' in the short option string, required_argument in the
    // long table, and the placeholder shown in the help.
    const char* argument;  // null: the option takes none
    const char* meaning;
};

// Long-only options.
enum : int {
    // Starts just above 255, so no code here can equal a character. The tests against 255 in
    // optionString, asGiven and runnerUsage rely on this to tell long-only options from those with
    // a letter.
    plotCode = 256,
    modelCode,
    crystalCode,
    clockCode,
    eventsCode,
    controlCode,
    labelsCode,
    startAtCode,
    fromLineCode,
    formatCode,
    configCode,
    listPortsCode,
    probeCode,
    listModelsCode
};

// The order here is the order of the lines in --help. A new entry is accepted by getopt_long at
// once, but it also needs a case in parseRunnerOptions, or it ends in the default branch as a bad
// option.
const OptionSpec optionTable[] = {
    {"port", 'p', "NAME", "serial port: a path, or a name in /dev (else $ZELT_PORT, zelt.cfg)"},
    {"check", 'c', nullptr, "check the program and give its exact time; opens no port"},
    {"format", formatCode, "FORM", "--check's output: text (default), json or gnu"},
    {"quiet", 'q', nullptr, "print errors only"},
    {"log", 'l', nullptr, "one readable line per event, also on a terminal"},
    {"labels", labelsCode, nullptr, "one line per change of a label of the window's display"},
    {"verbose", 'v', nullptr, "also print the identification exchange on standard error"},
    {"events", eventsCode, "FILE",
     "the run's events as JSON Lines into FILE (- for standard output)"},
    {"control", controlCode, "PATH",
     "take pause, stop, status and the other controls on a Unix socket at PATH"},
    {"start-at", startAtCode, "TIME",
     "begin at this program time: seconds (45, 2.5), 1m30s, 1:30 or 1500ms"},
    {"from-line", fromLineCode, "N", "begin at the first step of program line N"},
    {"timeline", 't', nullptr, "print the steps of a dry run as CSV; opens no port"},
    {"plot", plotCode, "FILE.svg", "draw the steps of a dry run into an SVG file; opens no port"},
    {"model", modelCode, "N",
     "dry run on model N, 1..4 (R2-A..R2-D; default: last identified, or 4)"},
    {"crystal", crystalCode, "N",
     "its channel A crystal code 0..2 (default as identified, or 2; 0 with --model)"},
    {"clock", clockCode, "N", "its channel B clock code 0..2 (default as identified, or 2)"},
    {"config", configCode, "FILE", "read the port from this settings file, not the user's"},
    {"list-ports", listPortsCode, nullptr, "list the serial ports and links to pseudo-terminals"},
    {"probe", probeCode, nullptr, "with --list-ports: say which pseudo-terminal is a generator"},
    {"list-models", listModelsCode, nullptr, "list the models with their frequency limits"},
    {"help", 'h', nullptr, "print this help and exit"},
    {"version", 'V', nullptr, "print the version and exit"},
};

// Written by hand, unlike the option lines below it in the help, so a new option has to be added
// here as well.
const char* const usageLine =
    "usage: zelt-run [--port NAME] [--check] [--quiet] [--log | --labels] [--verbose]\n"
    "                [--events FILE] [--control PATH] [--start-at TIME | --from-line N]\n"
    "                PROGRAM\n"
    "       zelt-run [--check | --timeline] [--plot FILE.svg]\n"
    "                [--model N] [--crystal N] [--clock N] PROGRAM\n"
    "       zelt-run --check [--format text|json|gnu] [--model N ...] PROGRAM...\n"
    "       zelt-run --list-ports [--probe] | --list-models\n";

// The statuses are prose and nothing ties them to the constants the program returns; a change to
// either needs the same change in the other.
const char* const usageTail =
    "On a terminal the display is redrawn in place, and its last frame says how the run\n"
    "ended: finished, stopped, stopped by signal N, generator lost, or the fault. In a pipe,\n"
    "or with --log, each event is one line after the time of day it happened.\n"
    "Keys at a terminal: p pause, h hold, s skip, r resume, q stop.\n"
    "With --control, another process sends one command a line and reads one JSON line:\n"
    "  echo status | socat - UNIX-CONNECT:PATH\n"
    "Exit status:\n"
    "  0      played to the end or stopped by the user; with --check: the program is correct\n"
    "         (several programs: the worst status of them)\n"
    "  1      a fault in the program\n"
    "  2      a usage error or an unreadable program file\n"
    "  3      the generator could not be used: missing, busy, not a serial line, no\n"
    "         permission, no answer, a rejected identification, lost or stalled during the run\n"
    "  4      an output could not be written (the events file, the plot, standard output);\n"
    "         a run stops at once with the generator at rest\n"
    "  128+N  stopped by signal N after the resting sequence (130 for Ctrl-C, 141 when the\n"
    "         reader of standard output went away)\n";

// Builds getopt's short option string from the table, in table order: the present entries give
// ":p:cqlvthV", where the colon after p says that it takes a value.
std::string optionString() {
    std::string shortOptions = ":";  // ':' for a missing argument, reported by us
    for (const OptionSpec& spec : optionTable) {
        // A code of 256 or more does not fit a char, and the cast below would turn it into some
        // other character.
        if (spec.code > 255) continue;
        shortOptions += static_cast<char>(spec.code);
        if (spec.argument != nullptr) shortOptions += ':';
    }
    return shortOptions;
}

// The null flag pointer in each entry makes getopt_long return the code itself, so "-q" and
// "--quiet" arrive at the same case. The names point into the static table and stay valid after
// this function returns.
std::vector<option> longOptions() {
    std::vector<option> options;
    for (const OptionSpec& spec : optionTable)
        options.push_back({spec.longName,
                           spec.argument != nullptr ? required_argument : no_argument, nullptr,
                           spec.code});
    // getopt_long finds the end of the table by this all-zero entry, as it is given no length.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// getopt_long keeps its place in globals; optind 0 makes it start afresh (GNU).
class ArgumentVector {
  public:
    // The first string stands where a program's name does in argv; getopt_long starts reading at
    // index 1.
    explicit ArgumentVector(const std::vector<std::string>& args) : strings(1, "zelt-run") {
        strings.insert(strings.end(), args.begin(), args.end());
        // Taken only after the strings are all in place: growing the vector could move them and
        // leave these pointers dangling. For the same reason the strings must not change later,
        // and a copy of this object would still point into the first one.
        for (std::string& text : strings) pointers.push_back(&text[0]);
        // argv ends in a null pointer by convention. count() goes by the strings and so leaves it
        // out.
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(strings.size()); }
    char** vector() { return pointers.data(); }
    // After the parse, in getopt_long's order: options first, then the operands.
    std::string at(int index) const { return pointers[index]; }

  private:
    std::vector<std::string> strings;
    // getopt_long reorders these pointers, not the strings, so the order after the parse can be
    // read only through at().
    std::vector<char*> pointers;
};

// The option as the user wrote it: "--name" (without "=value") or "-x" out of a group.
std::string asGiven(const std::string& argument, int shortName) {
    // A long option is cut at its '=': "--modle=3" is reported as "--modle". getopt_long sets
    // optopt to 0 for a long name it does not know, and to the table's code when a known one lacks
    // its value.
    if (argument.rfind("--", 0) == 0 || shortName == 0 || shortName > 255)
        return argument.substr(0, argument.find('='));
    // Names the one letter at fault and not the whole group: for "-qx" with x unknown, the result
    // is "-x".
    return std::string("-") + char(shortName);
}

// Accepts exactly one digit from low to high, both of which must be single digits themselves. With
// 1 to 4, "3" gives 3, while "5", "12" and "" are refused and leave *code as it was. The empty
// text fails on its first character, so text[1] is never read past the end.
bool parseCode(const char* text, int low, int high, int* code) {
    if (text[0] < '0' + low || text[0] > '0' + high || text[1] != '\0') return false;
    *code = text[0] - '0';
    return true;
}

// Ignores case in the text but not in the tail, which must be given in lower case: "Plot.SVG" ends
// with ".svg". The text must be longer than the tail, so a bare ".svg" is not taken for a file
// name.
bool endsWith(std::string text, const std::string& tail) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The dry run's options with a value; false with *error set for a bad value.
bool takeDryRunValue(int code, const char* value, RunnerOptions* options, std::string* error) {
    switch (code) {
        case plotCode:
            options->plotFile = value;
            // Tested ahead of the general check below, which would refuse it too but without
            // giving the reason.
            if (endsWith(value, ".png")) {
                *error =
                    "--plot writes SVG only: PNG needs the toolkit's window library, which "
                    "zelt-run does not use; give a file name ending in .svg";
                return false;
            }
            if (!endsWith(value, ".svg")) {
                *error = "--plot needs a file name ending in .svg";
                return false;
            }
            return true;
        case modelCode:
            options->generatorChosen = true;
            if (parseCode(value, 1, 4, &options->generator.model)) return true;
            *error = "--model needs a model code from 1 to 4";
            return false;
        case crystalCode:
            options->generatorChosen = true;
            // Kept apart from generatorChosen so that checkCombination can tell a crystal code the
            // user gave from one left to its default.
            options->crystalChosen = true;
            if (parseCode(value, 0, 2, &options->generator.crystal)) return true;
            *error = "--crystal needs a crystal code from 0 to 2";
            return false;
        // Reached for clockCode, the only other code the caller sends here.
        default:
            options->generatorChosen = true;
            if (parseCode(value, 0, 2, &options->generator.clock)) return true;
            *error = "--clock needs a clock code from 0 to 2";
            return false;
    }
}

bool takeFormat(const std::string& value, RunnerOptions* options, std::string* error) {
    using Format = RunnerOptions::Format;
    // Names are matched whole and with case, so "JSON" or "js" is refused.
    const std::pair<const char*, Format> names[] = {
        {"text", Format::text}, {"json", Format::json}, {"gnu", Format::gnu}};
    for (const auto& [name, format] : names)
        if (value == name) {
            options->format = format;
            return true;
        }
    *error = "--format needs text, json or gnu";
    return false;
}

// --start-at TIME or --from-line N, once; false with *error for a bad value.
bool takeStartPoint(int code, const char* value, RunnerOptions* options, std::string* error) {
    const std::string given = code == startAtCode ? "--start-at" : "--from-line";
    if (!options->start.fromTop()) {
        *error = "give one start: " + options->startGiven + " and " + given + " both given";
        return false;
    }
    // checkCombination also uses this name, when a start point is given together with a dry run.
    options->startGiven = given;
    std::int64_t number = 0;
    if (code == startAtCode) {
        if (!parseStartTime(value, &number)) {
            *error =
                given + " needs a program time: seconds (45, 2.5), 1m30s, 1:30, 1:00:30 or 1500ms";
            return false;
        }
        options->start = StartPoint::at(number);
        return true;
    }
    const std::string digits = value;
    // The order matters: std::stoll is reached only with 1 to 10 digits, so it can neither throw
    // nor overflow. "9999999999" converts and is then refused by the upper limit, 2147483647, and
    // "0" by the lower one; what passes fits the 32-bit cast below.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        (number = std::stoll(digits)) < 1 || number > 0x7fffffff) {
        *error = given + " needs a line number from 1";
        return false;
    }
    options->start = StartPoint::fromLine(static_cast<std::uint32_t>(number));
    return true;
}

// --config FILE and the listings; false with *error for an empty file name.
bool takePortSource(int code, const char* value, RunnerOptions* options, std::string* error) {
    // The value is null for the options other than --config, which take none, so only that case
    // may read it.
    switch (code) {
        case configCode:
            options->configFile = value;
            if (!options->configFile.empty()) return true;
            *error = "--config needs a settings file";
            return false;
        case listPortsCode:
            options->listPorts = true;
            return true;
        case probeCode:
            options->probe = true;
            return true;
        default:
            options->listModels = true;
            return true;
    }
}

// What the options mean together; false with *error when they do not go together.
bool checkCombination(RunnerOptions* options, std::string* error) {
    if (options->generatorChosen && !options->dryRun()) {
        *error =
            "--model, --crystal and --clock go with --check, --timeline or --plot; a run "
            "plays on the generator that answers";
        return false;
    }
    if (!options->eventsFile.empty() && options->dryRun()) {
        *error =
            "--events goes with a run on the generator, not with --check, --timeline or --plot";
        return false;
    }
    if (!options->controlPath.empty() && options->dryRun()) {
        *error =
            "--control goes with a run on the generator, not with --check, --timeline or --plot";
        return false;
    }
    if (options->log && options->labels) {
        *error = "--log and --labels are two forms of the same output; give one of them";
        return false;
    }
    if (!options->start.fromTop() && options->dryRun()) {
        *error = options->startGiven +
                 " goes with a run on the generator, not with --check, "
                 "--timeline or --plot";
        return false;
    }
    // Done here because only now is it known whether --crystal came anywhere on the line. "--model
    // 3" alone gets crystal 0; "--model 3 --crystal 2" keeps 2. With none of the generator options
    // given, the value stays, and runModes replaces the whole generator for a dry run.
    if (options->generatorChosen && !options->crystalChosen) options->generator.crystal = 0;
    if (options->timeline && options->check) {
        *error = "--timeline and --check both print on the standard output; give one of them";
        return false;
    }
    return true;
}

}  // namespace

// Sets only what the arguments mention and appends to the program list, so it expects freshly made
// options. It stops at the first fault.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions* options,
                        std::string* error) {
    ArgumentVector argv(args);
    // The format has a default, so its value cannot show whether --format was given; even
    // "--format text" is refused without --check.
    bool formatGiven = false;
    const std::string shortOptions = optionString();
    const std::vector<option> longs = longOptions();
    // Keeps getopt_long from printing messages of its own; faults are told through *error instead.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int found =
            getopt_long(argv.count(), argv.vector(), shortOptions.c_str(), longs.data(), nullptr);
        if (found == -1) break;
        // After a call optind is at least 1, so the index is never negative.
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
            case labelsCode:
                options->labels = true;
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
            case 't':
                options->timeline = true;
                break;
            case eventsCode:
                options->eventsFile = optarg;
                // An empty name means "no events" further on, so it is refused here rather than
                // quietly dropping what was asked for. The control path below is treated alike.
                if (options->eventsFile.empty()) {
                    *error = "--events needs a file name, or - for standard output";
                    return false;
                }
                break;
            case controlCode:
                options->controlPath = optarg;
                if (options->controlPath.empty()) {
                    *error = "--control needs the path of a socket to make";
                    return false;
                }
                break;
            case formatCode:
                if (!takeFormat(optarg, options, error)) return false;
                formatGiven = true;
                break;
            case startAtCode:
            case fromLineCode:
                if (!takeStartPoint(found, optarg, options, error)) return false;
                break;
            case plotCode:
            case modelCode:
            case crystalCode:
            case clockCode:
                if (!takeDryRunValue(found, optarg, options, error)) return false;
                break;
            case configCode:
            case listPortsCode:
            case probeCode:
            case listModelsCode:
                if (!takePortSource(found, optarg, options, error)) return false;
                break;
            // Returned instead of '?' for a missing value because the short option string starts
            // with ':'. optopt is 'p' for "-p" and "--port" alike, since both carry that code.
            case ':':
                *error = given + (optopt == 'p' ? " needs a port name" : " needs a value");
                return false;
            default:
                *error = "bad option '" + given + "' (see --help)";
                return false;
        }
    }
    // Help and version need no program and skip the checks below. The whole line has been read by
    // now, so a bad option next to --help is still an error.
    if (options->help || options->version) return true;
    if (options->probe && !options->listPorts) {
        *error = "--probe goes with --list-ports";
        return false;
    }
    if (options->listing()) {
        // optind is now the index of the first operand; equal to the count, it means there are
        // none. The program list then stays empty.
        if (argv.count() == optind) return true;
        *error = std::string(options->listPorts ? "--list-ports" : "--list-models") +
                 " takes no program";
        return false;
    }

    const int operands = argv.count() - optind;
    if (operands == 0) {
        *error = "no program given (see --help)";
        return false;
    }
    // Several programs pass only with --check and without --plot. For "zelt-run a b" the message
    // names 'b', the first one too many.
    if (operands > 1 && (!options->check || !options->plotFile.empty())) {
        *error = "more than one program given: '" + argv.at(optind + 1) + "'" +
                 (options->check ? " (--plot draws one)" : " (only --check takes several)");
        return false;
    }
    if (formatGiven && !options->check) {
        *error = "--format goes with --check";
        return false;
    }
    for (int i = optind; i < argv.count(); ++i) options->programs.push_back(argv.at(i));
    // A run reads this single name, while a dry run goes through the list. The check for no
    // operands above guarantees that front() exists.
    options->program = options->programs.front();
    return checkCombination(options, error);
}

std::string runnerUsage() {
    std::string text = usageLine;
    text += "Checks a frequency program, then plays it on the generator.\n";
    text += "  PROGRAM             a frequency program file, or - for standard input\n";
    for (const OptionSpec& spec : optionTable) {
        // Six spaces stand in for "  -p, ", so that long names line up whether or not there is a
        // letter before them.
        std::string names = spec.code > 255
                                ? std::string("      --") + spec.longName
                                : std::string("  -") + char(spec.code) + ", --" + spec.longName;
        if (spec.argument != nullptr) names += std::string(" ") + spec.argument;
        // Pads the names to a column of 22: "  -p, --port NAME" has 17 characters and gets 5
        // spaces. Names of 22 or more get one space, so they never run into their meaning.
        names.resize(names.size() < 22 ? 22 : names.size() + 1, ' ');
        text += names + spec.meaning + "\n";
    }
    return text + usageTail;
}
