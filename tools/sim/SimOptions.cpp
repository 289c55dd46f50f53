/*
 * Turns the argument vector into a ProgramSettings and an exit status. The table kOptions feeds
 * the option string and long-option array given to getopt_long as well as the usage text, so these
 * agree. For each option found, specOf leads from getopt_long's value back to the table row, and
 * apply checks the value and stores it. Rules that join two options are tested after the loop,
 * when every option has been seen.
 */
#include "SimOptions.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generator/GeneratorModel.h"

#ifndef ZELT_VERSION
#error "ZELT_VERSION must come from the build"
#endif

namespace sim {

namespace {

// Ties a table row to its case in apply. A new option needs an entry here, a row in kOptions and a
// case in apply, which otherwise ends in its final return false.
enum class Id {
    model,
    crystal,
    clock,
    silent,
    reply,
    replyDelay,
    replyGap,
    paced,
    stopReadingAfter,
    hangupAfter,
    link,
    force,
    raw,
    exitWhenClosed,
    log,
    json,
    help,
    version
};

struct OptionSpec {
    Id id;
    const char* name;
    char shortName;        // 0: long form only
    const char* argument;  // null: takes no value
    const char* meaning;
};

// The row order is the order of the usage text. A long-only option's getopt_long value comes from
// its row index, so rows may move freely but the values must not be stored or written out
// elsewhere.
const OptionSpec kOptions[] = {
    {Id::model, "model", 'm', "N", "model digit of the reply, 1..4 (default 4)"},
    {Id::crystal, "crystal", 0, "N", "channel A crystal code, 0..2 (default 2)"},
    {Id::clock, "clock", 0, "N", "channel B clock code, 0..2 (default 2)"},
    {Id::silent, "silent", 's', nullptr, "never answer the identification"},
    {Id::reply, "reply", 0, "HEX", "answer the identification with these bytes, e.g. \"4B 4D 54\""},
    {Id::replyDelay, "reply-delay", 0, "MS", "answer the identification MS milliseconds late"},
    {Id::replyGap, "reply-gap", 0, "MS", "answer byte by byte, MS milliseconds apart"},
    {Id::paced, "paced", 'p', nullptr, "take bytes at the line's speed, 0.52 ms a byte"},
    {Id::stopReadingAfter, "stop-reading-after", 0, "SEC",
     "stop reading after SEC seconds: the line stalls, writes block"},
    {Id::hangupAfter, "hangup-after", 0, "SEC",
     "close the pseudo-terminal after SEC seconds and end: writes fail"},
    {Id::link, "link", 'l', "PATH",
     "also make a symlink PATH to the device (removed on exit); PATH must not exist"},
    {Id::force, "force", 'f', nullptr, "with --link: replace a link already at PATH"},
    {Id::raw, "raw", 'r', nullptr, "add a hex dump of each command"},
    {Id::exitWhenClosed, "exit-when-closed", 0, nullptr,
     "end (status 0) once a client opened the device and closed it again"},
    {Id::log, "log", 0, "FILE", "also write each command to FILE with the UTC wall-clock time"},
    {Id::json, "json", 0, nullptr, "with --log: one JSON object a line"},
    {Id::help, "help", 'h', nullptr, "this text"},
    {Id::version, "version", 'V', nullptr, "print the version"},
};

// The message in expected() spells this limit out as 60000, so change both together.
constexpr int kMaxDelayMs = 60000;
constexpr double kMaxSeconds = 1e6;
// getopt_long's value for an option without a short form: past every character.
constexpr int kLongOnlyBase = 256;

// The value getopt_long returns for a row: 'm' for model, and 256 + 4 = 260 for reply, which has
// no letter and stands at index 4.
int valueOf(std::size_t index) {
    const OptionSpec& spec = kOptions[index];
    return spec.shortName != 0 ? spec.shortName : kLongOnlyBase + static_cast<int>(index);
}

// The inverse of valueOf, found by trying each row; null when no row has the value.
const OptionSpec* specOf(int value) {
    for (std::size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; ++i)
        if (valueOf(i) == value) return &kOptions[i];
    return nullptr;
}

// Builds "+:m:spl:frhV" from the present table: a colon after a letter means that it takes a
// value.
std::string shortOptions() {
    // '+': stop at the first argument that is no option; ':': a missing value returns ':'.
    std::string text = "+:";
    for (const OptionSpec& spec : kOptions) {
        if (spec.shortName == 0) continue;
        text += spec.shortName;
        if (spec.argument != nullptr) text += ':';
    }
    return text;
}

// With a null flag pointer getopt_long returns the fourth member, here valueOf(i), instead of
// storing it. The names point at the literals in kOptions, so they stay valid when the vector is
// returned.
std::vector<option> longOptions() {
    std::vector<option> table;
    for (std::size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; ++i) {
        const OptionSpec& spec = kOptions[i];
        table.push_back({spec.name, spec.argument != nullptr ? required_argument : no_argument,
                         nullptr, valueOf(i)});
    }
    // getopt_long gets no length and stops at this zero row.
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// Accepts exactly one digit, so "12" and "" both fail. The first character is tested before
// text[1] is read, which keeps an empty text from being read past its end. On failure *out keeps
// its old value.
bool parseDigit(const char* text, int low, int high, int* out) {
    if (text == nullptr || text[0] < '0' || text[0] > '9' || text[1] != '\0') return false;
    int value = text[0] - '0';
    if (value < low || value > high) return false;
    *out = value;
    return true;
}

bool parseMillis(const char* text, int* out) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // strtol reports overflow only through errno, hence the reset above. end == text catches a
    // text without digits, and *end catches a tail as in "12ms".
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > kMaxDelayMs) return false;
    *out = static_cast<int>(value);
    return true;
}

bool parseSeconds(const char* text, double* out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // strtod also reads "inf" and "nan". A NaN would pass both range comparisons, since each is
    // false for it, so isfinite has to refuse it. Fractions such as "0.5" are fine.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0 || value > kMaxSeconds)
        return false;
    *out = value;
    return true;
}

// What a bad value should have been.
const char* expected(Id id) {
    switch (id) {
        case Id::model:
            return "a digit 1 to 4";
        case Id::crystal:
        case Id::clock:
            return "a digit 0 to 2";
        case Id::reply:
            return "hexadecimal bytes";
        case Id::replyDelay:
        case Id::replyGap:
            return "milliseconds, 0 to 60000";
        case Id::stopReadingAfter:
        case Id::hangupAfter:
            return "seconds, 0 or more";
        case Id::link:
        case Id::log:
            return "a path";
        // Flags end up here, but apply accepts them without looking at a value, so they do not
        // lead to this text.
        default:
            return "a value";
    }
}

// Applies one option with its value; false when the value is bad.
bool apply(Id id, const char* value, ProgramSettings* settings) {
    // Only cases whose table row names an argument may read `value`; flags come without one. When
    // an option is repeated, the last value stands.
    Options& generator = settings->generator;
    switch (id) {
        case Id::model:
            return parseDigit(value, 1, 4, &generator.model.model);
        case Id::crystal:
            return parseDigit(value, 0, 2, &generator.model.crystal);
        case Id::clock:
            return parseDigit(value, 0, 2, &generator.model.clock);
        case Id::silent:
            generator.silent = true;
            return true;
        case Id::reply:
            // parseHex succeeds on blank text and yields no bytes, so emptiness is tested
            // separately.
            return parseHex(value, &generator.reply) && !generator.reply.empty();
        case Id::replyDelay:
            return parseMillis(value, &generator.replyDelayMs);
        case Id::replyGap:
            return parseMillis(value, &generator.replyGapMs);
        case Id::paced:
            generator.paced = true;
            return true;
        case Id::stopReadingAfter:
            return parseSeconds(value, &generator.stopReadingAfter);
        case Id::hangupAfter:
            return parseSeconds(value, &generator.hangupAfter);
        case Id::link:
            // An empty linkPath means that no link was asked for, as the --force check in
            // parseCommandLine relies on. An empty value must therefore not be stored.
            if (value[0] == '\0') return false;
            settings->linkPath = value;
            return true;
        case Id::force:
            settings->forceLink = true;
            return true;
        case Id::raw:
            settings->raw = true;
            return true;
        case Id::exitWhenClosed:
            settings->exitWhenClosed = true;
            return true;
        case Id::log:
            if (value[0] == '\0') return false;
            settings->logPath = value;
            return true;
        case Id::json:
            settings->json = true;
            return true;
        // Nothing to store: the parse loop notes these two itself.
        case Id::help:
        case Id::version:
            return true;
    }
    return false;
}

// The message for an option getopt_long refused: unknown, or given a value it takes none of.
std::string refusal(const std::string& written) {
    // For "--silent=1" the '=' is at 8, so the name is the 6 characters from 2, "silent", and the
    // message says that it takes no value. "--bogus=1" matches no row and is reported as unknown.
    const std::size_t equals = written.find('=');
    if (written.compare(0, 2, "--") == 0 && equals != std::string::npos) {
        const std::string name = written.substr(2, equals - 2);
        for (const OptionSpec& spec : kOptions)
            if (name == spec.name && spec.argument == nullptr)
                return "option '--" + name + "' takes no value";
    }
    return "unknown option '" + written + "'";
}

int usageError(std::FILE* err, const std::string& message) {
    std::fprintf(err, "zelt-sim: %s\nTry 'zelt-sim --help' for the options.\n", message.c_str());
    return kUsageError;
}

}  // namespace

void printUsage(std::FILE* out) {
    std::fputs("usage: zelt-sim [options]\n", out);
    for (const OptionSpec& spec : kOptions) {
        // Four blanks take the width of "-m, ", so the long names line up.
        std::string form = spec.shortName != 0 ? std::string("-") + spec.shortName + ", " : "    ";
        form += std::string("--") + spec.name;
        if (spec.argument != nullptr) form += std::string(" ") + spec.argument;
        std::fprintf(out, "  %-30s %s\n", form.c_str(), spec.meaning);
    }
}

ProgramSettings::ProgramSettings() {
    // The defaults named in the kOptions texts are written by hand, so a change to widest() needs
    // the same change there.
    const GeneratorModel assumed = GeneratorModel::widest();
    generator.model = Model{assumed.model, assumed.crystal, assumed.clock};
}

// Options are applied as they are met, so after an error `settings` may hold those that came
// before it.
int parseCommandLine(int argc, char** argv, ProgramSettings* settings, std::FILE* out,
                     std::FILE* err) {
    const std::string shorts = shortOptions();
    const std::vector<option> longs = longOptions();
    opterr = 0;  // our own messages
    optind = 0;  // a full restart, so that a second parse in one process works
    bool wantHelp = false;
    bool wantVersion = false;
    for (;;) {
        // Taken before the call because getopt_long moves optind on. After the reset to 0 scanning
        // begins at argv[1], hence the 1. Inside a cluster such as "-sq" optind stays put, so a
        // message about 'q' quotes the whole "-sq".
        const int previous = optind == 0 ? 1 : optind;
        const int value = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
        // Reached at the end of the arguments, at "--" or at the first argument that is no option.
        if (value == -1) break;
        // The option as the user wrote it, for messages.
        const std::string written =
            previous < argc ? argv[previous] : std::string("-") + static_cast<char>(optopt);
        if (value == '?') return usageError(err, refusal(written));
        if (value == ':') return usageError(err, "option '" + written + "' needs a value");
        const OptionSpec* spec = specOf(value);
        if (spec == nullptr) return usageError(err, "unknown option '" + written + "'");
        // Only noted here, so that a mistake later on the line is still reported instead of the
        // help.
        if (spec->id == Id::help) wantHelp = true;
        if (spec->id == Id::version) wantVersion = true;
        if (!apply(spec->id, optarg, settings))
            return usageError(err, std::string("bad value '") + optarg + "' for --" + spec->name +
                                       ": expected " + expected(spec->id));
    }
    // Scanning stops at a stray argument, so options behind it have not been applied.
    if (optind < argc)
        return usageError(err, std::string("unexpected argument '") + argv[optind] + "'");
    // Tested after the loop so that --force may come before --link; the same holds for --json and
    // --log.
    if (settings->forceLink && settings->linkPath.empty())
        return usageError(err, "--force goes with --link PATH");
    if (settings->json && settings->logPath.empty())
        return usageError(err, "--json goes with --log FILE");
    // Help wins when both help and version are given.
    if (wantHelp) {
        printUsage(out);
        return 0;
    }
    if (wantVersion) {
        std::fprintf(out, "zelt-sim %s\n", ZELT_VERSION);
        return 0;
    }
    return kRun;
}

}  // namespace sim
