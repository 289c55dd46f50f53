// zelt-run's command line, parsed in-process: good and bad command lines, --help and --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerOptions.h"

namespace {

// Feeds argument lists, without the executable's name in front, to parseRunnerOptions and compares
// what comes back. The parses go through parse(), which bundles the success flag, the options and
// the error text into one Parsed, and most tests walk a table of cases through it. Accepted lines
// are asserted ok before their options are read; refused lines are matched on a fragment of the
// error text. The last test examines the usage text from runnerUsage() instead.
struct Parsed {
    bool ok = false;
    RunnerOptions options;
    std::string error;
};

// Options and error text are new on every call, so anything carried over between two parses can
// only come from state inside the parser.
Parsed parse(const std::vector<std::string>& args) {
    Parsed parsed;
    parsed.ok = parseRunnerOptions(args, &parsed.options, &parsed.error);
    return parsed;
}

// The brackets keep argument borders and empty arguments visible in failure messages: {"--port",
// "", "p.frq"} becomes [--port][][p.frq].
std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += "[" + arg + "]";
    return line;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(RunnerOptions, GoodCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::string port;
        bool check, quiet;
        std::string program;
    };
    // A repeated option takes its last value, so COM4 wins over COM1, and after "--" a name with a
    // leading dash is a program. The --control row only shows that the option is accepted, since
    // its path is not compared.
    const Case cases[] = {
        {{"p.frq"}, "", false, false, "p.frq"},
        {{"-"}, "", false, false, "-"},
        {{"--port", "COM3", "p.frq"}, "COM3", false, false, "p.frq"},
        {{"--port=/dev/ttyUSB0", "p.frq"}, "/dev/ttyUSB0", false, false, "p.frq"},
        {{"-p", "COM1", "-c", "-q", "p.frq"}, "COM1", true, true, "p.frq"},
        {{"-pCOM2", "p.frq"}, "COM2", false, false, "p.frq"},
        {{"-cq", "p.frq"}, "", true, true, "p.frq"},
        {{"p.frq", "--check", "--quiet"}, "", true, true, "p.frq"},  // options after the program
        {{"--che", "--qu", "p.frq"}, "", true, true, "p.frq"},       // unique prefixes
        {{"--check", "--", "-odd.frq"}, "", true, false, "-odd.frq"},
        {{"-c", "-"}, "", true, false, "-"},
        {{"--port", "COM1", "--port", "COM4", "p.frq"}, "COM4", false, false, "p.frq"},
        {{"--control", "/tmp/z.sock", "-q", "p.frq"}, "", false, true, "p.frq"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        // A refused line ends the whole test here, because its options would say nothing; the
        // checks below let the remaining rows go on.
        ASSERT_TRUE(parsed.ok) << joined(c.args) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.port, c.port) << joined(c.args);
        EXPECT_EQ(parsed.options.check, c.check) << joined(c.args);
        EXPECT_EQ(parsed.options.quiet, c.quiet) << joined(c.args);
        EXPECT_EQ(parsed.options.program, c.program) << joined(c.args);
        // "-" stays in the program field as written and is also what makes readsStdin() true.
        EXPECT_EQ(parsed.options.readsStdin(), c.program == "-") << joined(c.args);
        EXPECT_FALSE(parsed.options.help || parsed.options.version) << joined(c.args);
    }
}

TEST(RunnerOptions, BadCommandLinesSayWhatIsWrongOnOneLine) {
    struct Case {
        std::vector<std::string> args;
        // A fragment that must occur somewhere in the error, so the wording around it may change
        // freely.
        std::string mentions;
    };
    // The error names the offending option alone: '-x' out of the bundle "-cx", and '--frobnicate'
    // without its "=3". An empty value counts as a missing one, whether given as "--port=" or as a
    // separate empty argument. The line number 99999999999 is all digits but does not fit in 32
    // bits, and is refused with the same words as 0.
    const Case cases[] = {
        {{}, "no program"},
        {{"--check"}, "no program"},
        {{"a.frq", "b.frq"}, "more than one program given: 'b.frq'"},
        {{"--frobnicate", "p.frq"}, "'--frobnicate'"},
        {{"--frobnicate=3", "p.frq"}, "'--frobnicate'"},
        {{"-x", "p.frq"}, "'-x'"},
        {{"-cx", "p.frq"}, "'-x'"},
        {{"--check=yes", "p.frq"}, "'--check'"},
        {{"--port"}, "--port needs a port name"},
        {{"p.frq", "-p"}, "-p needs a port name"},
        {{"--port", "", "p.frq"}, "--port needs a port name"},
        {{"--port=", "p.frq"}, "--port needs a port name"},
        {{"-p", "", "p.frq"}, "needs a port name"},
        {{"--start-at", "1m30", "p.frq"}, "--start-at needs a program time"},
        {{"--start-at", "-5", "p.frq"}, "--start-at needs a program time"},
        {{"--start-at", "1:75", "p.frq"}, "--start-at needs a program time"},
        {{"--start-at", "soon", "p.frq"}, "seconds (45, 2.5), 1m30s, 1:30, 1:00:30 or 1500ms"},
        {{"--from-line", "99999999999", "p.frq"}, "--from-line needs a line number from 1"},
        {{"--config", "", "p.frq"}, "--config needs a settings file"},
        {{"--probe", "p.frq"}, "--probe goes with --list-ports"},
        {{"--list-ports", "p.frq"}, "--list-ports takes no program"},
        {{"--list-models", "p.frq"}, "--list-models takes no program"},
        {{"--from-line", "0", "p.frq"}, "--from-line needs a line number from 1"},
        {{"--from-line", "3s", "p.frq"}, "--from-line needs a line number from 1"},
        {{"--from-line", "3", "--start-at", "5s", "p.frq"}, "give one start"},
        {{"--check", "--start-at", "5s", "p.frq"}, "--start-at goes with a run"},
        {{"--timeline", "--from-line", "2", "p.frq"}, "--from-line goes with a run"},
        {{"--check", "--format", "xml", "p.frq"}, "--format needs text, json or gnu"},
        {{"--check", "--format=", "p.frq"}, "--format needs text, json or gnu"},
        {{"--format", "json", "p.frq"}, "--format goes with --check"},
        {{"--timeline", "a.frq", "b.frq"}, "only --check takes several"},
        {{"--check", "--plot", "p.svg", "a.frq", "b.frq"}, "--plot draws one"},
        {{"--control", "", "p.frq"}, "--control needs the path of a socket"},
        {{"--check", "--control", "z.sock", "p.frq"}, "--control goes with a run"},
        {{"--timeline", "--control=z.sock", "p.frq"}, "--control goes with a run"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << joined(c.args);
        EXPECT_TRUE(contains(parsed.error, c.mentions)) << joined(c.args) << ": " << parsed.error;
        // A line feed at the end of the error would fail this too.
        EXPECT_FALSE(contains(parsed.error, "\n")) << joined(c.args);
    }
}

TEST(RunnerOptions, StartAtIsInSecondsAsProgramsWriteTime) {
    // Two fields are minutes and seconds, three are hours, minutes and seconds: "1:30" is 90 s and
    // "1:00:30" is 3600 + 30 s, or 3630000 ms. Fractions go down to the millisecond: "0h1m30.250s"
    // is 60000 + 30250 = 90250 ms.
    const struct {
        const char* given;
        std::int64_t ms;
    } cases[] = {{"3", 3000},          {"2.5", 2500},    {"1m30s", 90000},      {"1:30", 90000},
                 {"1:00:30", 3630000}, {"1500ms", 1500}, {"0h1m30.250s", 90250}};
    for (const auto& c : cases) {
        const Parsed parsed = parse({"--start-at", c.given, "p.frq"});
        ASSERT_TRUE(parsed.ok) << c.given << ": " << parsed.error;
        // The kind is checked as well as the value, since a start point can also be a line.
        EXPECT_EQ(parsed.options.start.kind, StartPoint::Kind::programTime) << c.given;
        EXPECT_EQ(parsed.options.start.programMs, c.ms) << c.given;
    }
    const Parsed line = parse({"--from-line", "12", "p.frq"});
    ASSERT_TRUE(line.ok) << line.error;
    EXPECT_EQ(line.options.start.line, 12u);
}

TEST(RunnerOptions, ListingsAndTheSettingsFileNeedNoProgramOrGoWithOne) {
    // --probe is accepted here only because --list-ports is present; the table of bad lines has it
    // refused alone.
    const Parsed ports = parse({"--list-ports", "--probe"});
    ASSERT_TRUE(ports.ok) << ports.error;
    EXPECT_TRUE(ports.options.listPorts && ports.options.probe && ports.options.listing());
    const Parsed models = parse({"--list-models"});
    ASSERT_TRUE(models.ok) << models.error;
    EXPECT_TRUE(models.options.listModels && !models.options.listPorts);
    const Parsed config = parse({"--config", "my.cfg", "p.frq"});
    ASSERT_TRUE(config.ok) << config.error;
    EXPECT_EQ(config.options.configFile, "my.cfg");
    // A settings file does not turn the command into a listing, so it still goes with a program.
    EXPECT_FALSE(config.options.listing());
}

// --check takes several programs, in the order given, and the form of its output.
TEST(RunnerOptions, CheckTakesSeveralProgramsAndAFormat) {
    using Format = RunnerOptions::Format;
    struct Case {
        std::vector<std::string> args;
        Format format;
        std::vector<std::string> programs;
    };
    // "-" may stand among several programs and keeps its place in the order. Of two --format
    // options the last counts, so text followed by json gives json.
    const Case cases[] = {
        {{"--check", "a.frq"}, Format::text, {"a.frq"}},
        {{"--check", "--format", "json", "a.frq", "b.frq"}, Format::json, {"a.frq", "b.frq"}},
        {{"a.frq", "-c", "--format=gnu", "-", "c.frq"}, Format::gnu, {"a.frq", "-", "c.frq"}},
        {{"--check", "--format", "text", "--format", "json", "a.frq"}, Format::json, {"a.frq"}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << joined(c.args) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.format, c.format) << joined(c.args);
        EXPECT_EQ(parsed.options.programs, c.programs) << joined(c.args);
        // The single program field mirrors the first entry of the list, so code reading only that
        // field still gets a program.
        EXPECT_EQ(parsed.options.program, c.programs.front()) << joined(c.args);
    }
}

// Parses in a row start afresh: getopt_long's state from one does not leak into the next.
TEST(RunnerOptions, EachParseStartsAfresh) {
    // Fails inside a bundle, after -c was taken and before the arguments were used up. A scan
    // position left over from here would make the next parse start in the wrong place.
    EXPECT_FALSE(parse({"-cx", "p.frq"}).ok);
    const Parsed after = parse({"-q", "p.frq"});
    ASSERT_TRUE(after.ok) << after.error;
    // The -c of the failed parse must not show up in this one.
    EXPECT_FALSE(after.options.check);
    EXPECT_EQ(after.options.program, "p.frq");
    // Fails for want of a program, although the parse before it had one: p.frq is not remembered.
    EXPECT_FALSE(parse({"-c"}).ok);
    EXPECT_EQ(parse({"x.frq"}).options.program, "x.frq");
}

TEST(RunnerOptions, HelpAndVersionNeedNoProgram) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
    };
    // Help and version win over what would otherwise be errors: "a b -h" names two programs
    // without --check and still parses, and "-q -h" names none.
    const Case cases[] = {
        {{"--help"}, true, false},       {{"-h"}, true, false},
        {{"--version"}, false, true},    {{"-V"}, false, true},
        {{"-q", "-h"}, true, false},     {{"p.frq", "--version"}, false, true},
        {{"a", "b", "-h"}, true, false},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << joined(c.args) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.help, c.help) << joined(c.args);
        EXPECT_EQ(parsed.options.version, c.version) << joined(c.args);
    }
}

TEST(RunnerOptions, HelpListsEveryOptionAndExitStatus) {
    const std::string usage = runnerUsage();
    // rfind with position 0 can match only at the very start, so this tests the prefix and not
    // just its presence.
    EXPECT_EQ(usage.rfind("usage: zelt-run ", 0), 0u) << usage;
    // The spelling includes the short form, the spacing and the argument's name, so rewording an
    // option in the usage text means changing this list too.
    for (const char* option :
         {"-p, --port NAME", "-c, --check",     "-q, --quiet",   "-l, --log",     "-v, --verbose",
          "-t, --timeline",  "--plot FILE.svg", "--model N",     "--crystal N",   "--clock N",
          "--start-at TIME", "--from-line N",   "--format FORM", "--config FILE", "--list-ports",
          "--probe",         "--list-models",   "-h, --help",    "-V, --version", "- "})
        EXPECT_TRUE(contains(usage, option)) << option;
    // These are pieces of the usage text only; no program is run to see its exit status. The
    // spaces around the digits keep a status from matching inside a longer number.
    const char* statuses[] = {
        "  0 ",           "  1 ",
        "  2 ",           "  3 ",
        "  4 ",           "128+N",
        "130 for Ctrl-C", "busy",
        "no answer",      "permission",
        "unreadable",     "stopped by the user",
        "stalled",        "could not be written",
    };
    for (const char* status : statuses) EXPECT_TRUE(contains(usage, status)) << status;
    // Measures line by line without the line feed: for "ab\ncd\n" end - start is 2 - 0, then 5 -
    // 3. A line of 100 bytes passes and one of 101 fails, with its text shown.
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
}
