/*
 * Runs the built zelt-run as a child process and compares its exit status, both output streams,
 * the files it writes and the bytes a simulated generator received with what each command line
 * should give. The ZeltRun fixture starts a generator for each test and keeps settings and
 * programs in a temporary folder, and its run helpers hand back an Outcome. ZeltRunAtTerminal puts
 * the runner on a pseudo-terminal instead: start() forks it, press() types and waitFor() gathers
 * the screen. Small parsers for event lines, CSV and SVG turn the output into values that can be
 * compared.
 */
#include <fcntl.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "ScopedEnv.h"
#include "SimGenerator.h"

namespace {

// The directory macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
// An upper bound for waits, not an expected duration: a wait ends as soon as its condition holds,
// so a large value costs time only when a test fails.
constexpr int generousMs = 30000;

// Every stdout line must be a label of the display, nothing else.
void expectOnlyLabels(const std::string& out) {
    // The blanks before the colons belong to the captions, because each is compared as an exact
    // prefix of the line.
    const char* captions[] = {
        "Chan A frequency:", "Chan B frequency:", "Chan A duty     :", "Chan B duty     :",
        "Chan A wave     :", "Status          :", "Time       total:"};
    for (const std::string& line : linesOf(out)) {
        bool known = false;
        for (const char* caption : captions) known = known || line.rfind(caption, 0) == 0;
        EXPECT_TRUE(known) << "not a display line: '" << line << "'";
    }
}

// Binary mode keeps every byte, as the comparison with the recordings needs. A file that cannot be
// opened gives an empty string, so a missing recording shows up as a difference.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ZeltRun : public ::testing::Test {
  protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on with a
    // generator that did not start.
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }
    void TearDown() override { generator.stop(); }

    // The user's settings file of every run here: never the real user's.
    std::string userSettings() const { return dir.file("config/zelt/zelt.cfg"); }
    // Returns nothing because ASSERT_EQ needs a void function. The unnamed stream closes at the
    // end of its statement, so the text is in the file before the runner is started.
    void writeUserSettings(const std::string& text) const {
        ASSERT_EQ(std::system(("mkdir -p '" + dir.file("config/zelt") + "'").c_str()), 0);
        std::ofstream(userSettings()) << text;
    }

    // The runner copied into a directory of its own, so that zelt.cfg beside it is the test's.
    std::string privateRunner() {
        // Copying with cp carries the execute permission over, which writing the bytes to a new
        // file would not.
        const std::string copy = dir.file("zelt-run");
        std::system(("cp '" + runnerBinary + "' '" + copy + "'").c_str());
        return copy;
    }

    // Adds no port, so the caller decides whether the runner gets one from the arguments or has to
    // look in the settings.
    Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
        return runProcess(runnerBinary, args, input);
    }
    // The switches go between the port and the program, which comes last. The program is written
    // to the same name each time, so a second call in a test replaces the first program.
    Outcome runOnGenerator(const std::string& program, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--port", generator.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(dir.write("program.frq", program));
        return run(args);
    }

    sim::Generator generator{sim::Options{}};
    // Must be declared before the environment variables below: their initialisers ask it for
    // paths, and members are initialised in the order of their declaration.
    TempDir dir;
    ScopedEnv homeVar{"HOME", dir.file("home")};
    ScopedEnv configVar{"XDG_CONFIG_HOME", dir.file("config")};
    // Removed for the run, so that a port set in the tester's own environment cannot take part in
    // the choice.
    ScopedEnv portVar{"ZELT_PORT", std::nullopt};
};

TEST_F(ZeltRun, LabelsPrintTheDisplayLineByLine) {
    const Outcome result = runOnGenerator("dwell 0.5\n1000\nwave a sine\n", {"--labels"});

    EXPECT_EQ(result.status, 0) << result.err;
    expectOnlyLabels(result.out);
    const std::vector<std::string> lines = linesOf(result.out);
    // Compares whole lines, so a label with anything before or after it does not count.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Status          : running")) << result.out;
    EXPECT_TRUE(has("Chan A frequency: 1000.00 HZ")) << result.out;
    EXPECT_TRUE(has("Chan A wave     : sine")) << result.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Status          : stopped");
    EXPECT_FALSE(contains(result.err, "sent x ok")) << "trace lines only with --verbose";
    // The identification alone also sends bytes, so only what follows the last one shows that the
    // program was played.
    EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty())
        << "the run sent its commands";
}

// --labels prints the display's labels exactly as zelt-run's piped output always did: the
// recordings were taken from it before the readable log became the default. The Time label
// alone has other values: the exact time, and the time left every second.
TEST_F(ZeltRun, LabelsAreTheRecordedStreamByteForByte) {
    const std::string recorded = ZELT_SOURCE_DIR "/tests/zelt-run-labels/";
    // Each name stands for three files: the program .frq and the recorded .stdout and .stderr. A
    // new case needs all three and the exit status here.
    const struct {
        const char* name;
        int status;
    } cases[] = {{"tones", 0},        {"walks", 0}, {"control", 0},
                 {"beyond-limit", 1}, {"fault", 1}, {"estimate", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = recorded + c.name;
        const Outcome result = run({"--labels", "--port", generator.path(), base + ".frq"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, readText(base + ".stdout"));
        EXPECT_EQ(result.err, readText(base + ".stderr"));
    }
}

// "14:03:07.250  line 4: ..." without its time of day; "" when the line has none.
std::string withoutTimeOfDay(const std::string& line) {
    // The time of day fills positions 0 to 11 and two blanks fill 12 and 13, so the event starts
    // at 14. The length is tested first because the other tests index into the line.
    if (line.size() < 14 || line[2] != ':' || line[5] != ':' || line[8] != '.' ||
        line.compare(12, 2, "  ") != 0)
        return "";
    return line.substr(14);
}

// Piped without a switch, and with --log on any output, each event is one readable line.
TEST_F(ZeltRun, PipedOutputIsTheReadableLog) {
    const std::string started = "started on " + generator.path() + " (R2-A)";
    const struct {
        const char* program;
        std::vector<std::string> switches;
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {"print tones\ndwell 0.3\n1000.5\npause 0.2\nprogram b\ncdwell 3\n100\n",
         {},
         0,
         {started, "line 1: print: tones", "line 3: 1000.5 Hz on A for 0.3 s",
          "line 4: pause for 0.2 s", "line 7: 100 Hz on B for 0.03 s", "finished after 0.53s"}},
        {"dwell 0.1\nlabel a\nrepeat 2\n1000\nend repeat\n",
         {"--log"},
         0,
         {started, "line 4: 1000 Hz on A for 0.1 s", "line 4: 1000 Hz on A for 0.1 s",
          "finished after 0.2s"}},
        {"dwell 0.1\n1000\nprogram b\n60000\n",
         {"--log"},
         1,
         {started, "line 4: fault: Frequency out of range", "fault in line 4 after 0s"}},
        // A program that cannot be read is refused before the run starts.
        {"dwell 0.1\n1000\nbogus 12\n", {"--log"}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome result = runOnGenerator(c.program, c.switches);
        EXPECT_EQ(result.status, c.status) << result.err;
        std::vector<std::string> events;
        for (const std::string& line : linesOf(result.out)) {
            // Both properties are checked on each line before the times are stripped, because the
            // comparison of the events afterwards could not tell which part of the line was wrong.
            EXPECT_NE(withoutTimeOfDay(line), "") << "no time of day: '" << line << "'";
            EXPECT_NE(line.back(), ' ') << "trailing blank: '" << line << "'";
            events.push_back(withoutTimeOfDay(line));
        }
        EXPECT_EQ(events, c.lines) << result.out;
    }
}

// An events line without its `time` and `wall_ms`, which differ from run to run.
std::string withoutWallTime(std::string line) {
    // Cuts from the comma before the name up to the comma or brace that ends the value, which
    // itself stays: {"event":"end","wall_ms":12} becomes {"event":"end"}. A name that is missing
    // is passed over.
    for (const char* name : {",\"time\":", ",\"wall_ms\":"}) {
        const std::size_t at = line.find(name);
        if (at == std::string::npos) continue;
        const std::size_t end = line.find_first_of(",}", line.find(':', at) + 1);
        line.erase(at, end - at);
    }
    return line;
}

TEST_F(ZeltRun, EventsGoToTheirFileAsJsonLines) {
    const std::string events = dir.file("events.jsonl");
    const Outcome result =
        runOnGenerator("dwell 0.3\n1000\npause 0.2\ncdwell 3\n100\nprogram b\n60000.5 # beyond B\n",
                       {"--events", events});
    EXPECT_EQ(result.status, 1) << result.err;  // channel B cannot play 60000.5 Hz
    std::ifstream file(events);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(withoutWallTime(line));
    const std::vector<std::string> expected = {
        "{\"event\":\"start\",\"version\":2,\"port\":\"" + generator.path() +
            "\",\"model\":\"R2-A\",\"total_ms\":null}",
        "{\"event\":\"fault\",\"line\":7,\"text\":\"Frequency out of range\"}",
        "{\"event\":\"end\",\"reason\":\"fault\",\"program_ms\":0,\"line_ms\":0}"};
    EXPECT_EQ(lines, expected);

    // The same program without the faulty lines, written to the same events file. The lines
    // expected below begin with a new start event, so the second run must replace the file, not
    // append to it. The program's time is 300 + 200 + 30 = 530 ms.
    const Outcome played =
        runOnGenerator("dwell 0.3\n1000\npause 0.2\ncdwell 3\n100\n", {"--events", events});
    EXPECT_EQ(played.status, 0) << played.err;
    std::ifstream again(events);
    lines.clear();
    for (std::string line; std::getline(again, line);) {
        // The helper below passes over a missing wall_ms in silence, so its presence is checked
        // here on the untouched line.
        EXPECT_NE(line.find("\"wall_ms\":"), std::string::npos) << line;
        lines.push_back(withoutWallTime(line));
    }
    // On the line, channel B back after the pause (held high: 6 bytes) takes 3 ms.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "{\"event\":\"start\",\"version\":2,\"port\":\"" + generator.path() +
                      "\",\"model\":\"R2-A\",\"total_ms\":533}",
                  "{\"event\":\"step\",\"line\":2,\"channel\":\"A\",\"hz\":1000,\"dwell_ms\":300,"
                  "\"program_ms\":0,\"line_ms\":0}",
                  "{\"event\":\"pause\",\"line\":3,\"length_ms\":200,\"program_ms\":300,"
                  "\"line_ms\":300}",
                  "{\"event\":\"level\",\"line\":3,\"channel\":\"B\",\"level\":\"low\"}",
                  "{\"event\":\"level\",\"line\":3,\"channel\":\"B\",\"level\":\"high\"}",
                  "{\"event\":\"step\",\"line\":5,\"channel\":\"A\",\"hz\":100,\"dwell_ms\":30,"
                  "\"program_ms\":500,\"line_ms\":503}",
                  "{\"event\":\"end\",\"reason\":\"finished\",\"program_ms\":530,"
                  "\"line_ms\":533}"}));
}

// A run from a start point plays from the step that contains it; its events carry on from there.
TEST_F(ZeltRun, StartAtAndFromLinePlayFromTheirStep) {
    const std::string program = "dwell 0.3\n1000\npause 0.2\n200\n300\n";
    struct Case {
        std::vector<std::string> start;
        std::vector<std::string> firstEvents;  // after "start"
    } cases[] = {
        {{"--start-at", "0.4"},
         {"{\"event\":\"pause\",\"line\":3,\"length_ms\":200,\"program_ms\":300,"
          "\"line_ms\":300}",
          "{\"event\":\"level\",\"line\":3,\"channel\":\"B\",\"level\":\"low\"}",
          "{\"event\":\"level\",\"line\":3,\"channel\":\"B\",\"level\":\"high\"}",
          "{\"event\":\"step\",\"line\":4,\"channel\":\"A\",\"hz\":200,\"dwell_ms\":300,"
          "\"program_ms\":500,\"line_ms\":503}"}},
        {{"--from-line", "5"},
         {"{\"event\":\"step\",\"line\":5,\"channel\":\"A\",\"hz\":300,\"dwell_ms\":300,"
          "\"program_ms\":800,\"line_ms\":803}"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.start;
        args.push_back("--events");
        args.push_back("-");
        const Outcome result = runOnGenerator(program, args);
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(result.out)) lines.push_back(withoutWallTime(line));
        // The 2 stands for the start and end events around the steps. The test must stop here when
        // lines are missing, as the loop indexes them; it skips the start event with i + 1.
        ASSERT_GE(lines.size(), c.firstEvents.size() + 2) << result.out;
        for (std::size_t i = 0; i < c.firstEvents.size(); ++i)
            EXPECT_EQ(lines[i + 1], c.firstEvents[i]) << c.start[0];
        // Both runs end with the totals of the whole program, 1100 and 1103 ms, although each
        // played only a part: the times count from the program's beginning, not from the start
        // point.
        EXPECT_EQ(lines.back(),
                  "{\"event\":\"end\",\"reason\":\"finished\",\"program_ms\":1100,"
                  "\"line_ms\":1103}");
    }
}

TEST_F(ZeltRun, StartPointsARunNeverReachesAreUsageErrors) {
    const std::string program = "dwell 1\n100\nlabel x\n200\ngoto end\n300\nlabel end\n";
    struct Case {
        std::vector<std::string> start;
        std::string error;
    } cases[] = {
        {{"--start-at", "0h0m2s"}, "zelt-run: --start-at 0h0m2s: beyond the end of the program\n"},
        {{"--from-line", "3"}, "zelt-run: --from-line 3: the line plays no step\n"},
        {{"--from-line", "6"},
         "zelt-run: --from-line 6: the run never plays a step of this line\n"},
        {{"--from-line", "9"}, "zelt-run: --from-line 9: the program has 8 lines\n"},
    };
    for (const Case& c : cases) {
        const Outcome result = runOnGenerator(program, c.start);
        EXPECT_EQ(result.status, 2) << c.start[0];
        EXPECT_EQ(result.err, c.error);
        // The generator is asked who it is even in these cases, so the test looks only at the
        // bytes after that.
        EXPECT_TRUE(sim::afterLastIdentification(generator.received()).empty())
            << "nothing played after the identification";
    }
}

TEST_F(ZeltRun, EventsOnStandardOutputLeaveTheDisplayOut) {
    const Outcome result = runOnGenerator("dwell 0.3\n1000\n", {"--events", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    // One line each for the start, the single step and the end. Any line of the log or the display
    // would raise the count.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("{\"event\":\"", 0), 0u) << line;
    EXPECT_EQ(withoutWallTime(lines[2]),
              "{\"event\":\"end\",\"reason\":\"finished\",\"program_ms\":300,\"line_ms\":300}");
}

TEST_F(ZeltRun, VerboseShowsTheIdentificationOnStandardError) {
    const Outcome result = runOnGenerator("dwell 0.3\n1000\n", {"--verbose"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The three lines must follow each other directly: the request is sent, 11 characters are read
    // and the reply is recognised.
    EXPECT_TRUE(contains(result.err, "sent x ok\nread 11 ok\nKMT ok\n")) << result.err;
    EXPECT_FALSE(contains(result.out, "sent x ok")) << "the display alone on standard output";
}

// The engine's thread may still be winding down inside the toolkit when the run is over; the
// runner must end cleanly every time, not only most times.
TEST_F(ZeltRun, ManyShortRunsAllEndCleanly) {
    const std::string program = dir.write("short.frq", "dwell 0.05\n1000\n");
    // A crash at the end would depend on timing, so one run proves little. The assertion stops at
    // the first bad round and names it.
    for (int round = 0; round < 30; ++round) {
        const Outcome result = run({"--quiet", "--port", generator.path(), program});
        ASSERT_EQ(result.status, 0) << "round " << round << "\n" << result.err;
    }
}

TEST_F(ZeltRun, FaultyProgramReportsOnStandardErrorAndExitsOne) {
    const Outcome result = runOnGenerator("1000\nbogus 12\n");

    EXPECT_EQ(result.status, 1);
    // The report gives the message, the line number and the line itself, indented by three blanks.
    EXPECT_TRUE(contains(result.err, "ERROR: bogus\nnear line 2:\n   bogus 12\n")) << result.err;
    EXPECT_FALSE(contains(result.out, "ERROR")) << result.out;
    EXPECT_FALSE(contains(result.out, "running")) << "a failed check runs nothing";
}

TEST_F(ZeltRun, QuietPrintsOnlyErrors) {
    const Outcome good = runOnGenerator("dwell 0.3\n1000\n", {"--quiet"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "");

    const Outcome bad = runOnGenerator("dwell x\n", {"--quiet"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    // Quiet silences the display but not the error report, which must be complete and the only
    // text.
    EXPECT_EQ(bad.err, "ERROR: dwell:syntax error\nnear line 1:\n   dwell x\n");
}

TEST_F(ZeltRun, ExitStatementEndsWithStatusZero) {
    const Outcome result = runOnGenerator("dwell 0.3\n1000\nexit\n2000\n");
    EXPECT_EQ(result.status, 0);
    // The step after exit would be logged if it were played. An end by exit counts as success,
    // like reaching the last line.
    EXPECT_FALSE(contains(result.out, "2000")) << result.out;
}

TEST_F(ZeltRun, DashReadsTheProgramFromStandardInput) {
    const Outcome result = run({"--labels", "--port", generator.path(), "-"}, "dwell 0.5\n1500\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Chan A frequency: 1500.00 HZ\n")) << result.out;

    // With --check no port is given, so the dash works without a generator as well. The three
    // lines are the estimate, the exact time and the limits.
    const Outcome checked = run({"--check", "-"}, "dwell 10\n1000\n");
    EXPECT_EQ(checked.status, 0);
    ASSERT_EQ(linesOf(checked.out).size(), 3u) << checked.out;
    EXPECT_EQ(linesOf(checked.out)[0], "ok, estimated time 0h0m10s");
    EXPECT_EQ(linesOf(checked.out)[1], "exact time 0h0m10s (10000 ms)");
}

TEST_F(ZeltRun, SilentGeneratorEndsWithStatusThreeBeforeAnyFrequency) {
    // A second generator that never answers. The fixture's own one keeps running but is not used,
    // since the port names this one.
    sim::Options options;
    options.silent = true;
    sim::Generator silent(options);
    ASSERT_TRUE(silent.start()) << silent.error();

    const Outcome result =
        run({"--port", silent.path(), dir.write("program.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(contains(result.err, silent.path() + ": no answer")) << result.err;
    EXPECT_EQ(result.out, "") << "nothing is played to nowhere";
    // The runner did ask for the identification; without an answer it must not go on to send the
    // program.
    EXPECT_TRUE(sim::afterLastIdentification(silent.received()).empty());
}

TEST_F(ZeltRun, CheckPrintsTheEstimateAndOpensNoPort) {
    struct Case {
        const char* program;
        int status;
        const char* out;
        const char* err;
    };
    // Without --model the check assumes the widest generator. This line ends the output of each
    // accepted program, so it is added when comparing instead of being repeated in the cases.
    const std::string widest =
        "limits: model 4 (R2-D), crystal 2, clock 2; channel A up to 72000000 Hz, channel B up to "
        "50000 Hz\n";
    // The estimate and the exact time can differ: 100 cycles at 50 Hz are 2 s, which only the
    // exact time gives. Eleven waits of 100 h pass the 1000 h at which the dry run stops. A loop
    // that plays a step is accepted as endless, but one that only prints never waits and is an
    // error.
    const Case cases[] = {
        {"dwell 2m\n1000\ndwell 5\n2000\n", 0,
         "ok, estimated time 0h2m5s\nexact time 0h2m5s (125000 ms)\n", ""},
        {"cdwell 100\n50\n", 0, "ok, no time estimate\nexact time 0h0m2s (2000 ms)\n", ""},
        {"", 0, "ok, estimated time 0h0m0s\nexact time 0h0m0s (0 ms)\n", ""},
        {"dwell 1\nlabel a\n1000\ngoto a\n", 0, "ok, no time estimate\nexact time: endless\n", ""},
        {"dwell 100h\nrepeat 11\n1\nend repeat\n", 0,
         "ok, no time estimate\nexact time: more than 1000h0m0s\n", ""},
        {"1000\n\nwave b sine\n", 1, "",
         "ERROR: wave:invalid channel\nnear line 3:\n   wave b sine\n"},
        {"dwell 1\n1000\ngoto nowhere\n", 1, "",
         "ERROR: label does not exist\nnear line 3:\n   goto nowhere\n"},
        {"dwell 1\nlabel a\nprint x\ngoto a\n", 1, "",
         "ERROR: goto:endless loop without a wait\nnear line 4:\n   goto a\n"},
    };
    for (const Case& c : cases) {
        const Outcome result =
            run({"--port", generator.path(), "--check", dir.write("check.frq", c.program)});
        EXPECT_EQ(result.status, c.status) << c.program;
        // A refused program prints nothing on standard output, not even the limits.
        EXPECT_EQ(result.out, c.status == 0 ? c.out + widest : std::string()) << c.program;
        EXPECT_EQ(result.err, c.err) << c.program;
    }
    EXPECT_TRUE(generator.received().empty()) << "--check must not touch the port";
}

TEST_F(ZeltRun, BadCommandLinesExitTwoWithOneLine) {
    // A valid program, so that in the cases that use it only the command line can be at fault.
    const std::string program = dir.write("ok.frq", "1000\n");
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The values lie just outside their ranges: model 0 and 5 around 1 to 4, and crystal 3 above
    // 2. Options without their value, an empty value, both spellings of an option with its value,
    // and switches that exclude each other or need another one are covered too.
    const Case cases[] = {
        {{}, "no program"},
        {{"--frobnicate", program}, "--frobnicate"},
        {{"--port"}, "--port"},
        {{"--port", "", program}, "--port"},
        {{program, program}, "more than one"},
        {{dir.file("missing.frq")}, "missing.frq"},
        {{"--check", dir.path}, "directory"},
        {{"--check", "--model", "0", program}, "--model"},
        {{"--check", "--model", "5", program}, "--model"},
        {{"--check", "--model=x", program}, "--model"},
        {{"--check", "--crystal", "3", program}, "--crystal"},
        {{"--check", "--clock", "12", program}, "--clock"},
        {{"--check", program, "--clock"}, "--clock"},
        {{"--model", "2", program}, "--check, --timeline or --plot"},
        {{"--plot", program}, ".svg"},
        {{"--plot", dir.file("steps.png"), program}, "PNG"},
        {{"--plot=", program}, ".svg"},
        {{"--timeline", "--check", program}, "--timeline"},
        {{"--log", "--labels", program}, "--labels"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, 2) << c.mentions;
        EXPECT_EQ(result.out, "") << c.mentions;
        // One line only: a wrong command line gets its reason, not the whole usage text.
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(contains(result.err, c.mentions)) << result.err;
    }
}

TEST_F(ZeltRun, EndlessProgramsEndAtOnceWithTheReason) {
    struct Case {
        std::string binary;
        std::vector<std::string> args;
        const char* mentions;
    };
    // None of these inputs ever ends, so the reader has to stop by size. In the last case the
    // shell receives the runner's path as $0 and replaces itself with it through exec, so the
    // status that comes back is the runner's own.
    const Case cases[] = {
        {runnerBinary, {"--check", "/dev/zero"}, "'/dev/zero'"},
        {runnerBinary, {"--check", "/dev/urandom"}, "'/dev/urandom'"},
        {runnerBinary, {"--port", generator.path(), "/dev/zero"}, "'/dev/zero'"},
        {"/bin/sh", {"-c", "exec \"$0\" --check - </dev/zero", runnerBinary}, "standard input"},
    };
    for (const Case& c : cases) {
        const Outcome result = runProcess(c.binary, c.args);
        EXPECT_EQ(result.status, 2) << c.mentions;
        EXPECT_EQ(result.out, "") << c.mentions;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(contains(result.err, c.mentions)) << result.err;
        // The text names the limit, which tells this refusal from other errors with status 2.
        EXPECT_TRUE(contains(result.err, "larger than 8 MiB, more than any program")) << result.err;
    }
    EXPECT_TRUE(generator.received().empty()) << "a refused program opens no port";
}

TEST_F(ZeltRun, NulCharacterIsReportedAtItsLine) {
    // The NUL is written as an octal escape, which takes up following octal digits; the blank
    // after it keeps it apart from the 3.
    const char text[] = "1000\n2000 \0 3000\n4000\n";
    // The length is given explicitly because a string made from the array alone would end at the
    // NUL. The 1 taken off is the terminator that the compiler adds to the literal.
    const std::string program(text, sizeof text - 1);
    // The quoted line stops before the NUL, so the 3000 behind it is missing while the blank
    // before it remains.
    const char* report = "ERROR: program:NUL character\nnear line 2:\n   2000 \n";

    const Outcome checked = run({"--check", dir.write("nul.frq", program)});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, report);

    const Outcome ran = runOnGenerator(program, {"--quiet"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, report);
    EXPECT_TRUE(sim::afterLastIdentification(generator.received()).empty())
        << "a refused program sends nothing";
}

TEST_F(ZeltRun, HelpPrintsTheUsage) {
    const Outcome result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    // Only the beginning of the help is fixed; the text after these lines may change without
    // breaking the test.
    EXPECT_EQ(
        result.out.rfind("usage: zelt-run [--port NAME] [--check] [--quiet] [--log | --labels] "
                         "[--verbose]\n"
                         "                [--events FILE] [--control PATH] [--start-at TIME | "
                         "--from-line N]\n"
                         "                PROGRAM\n",
                         0),
        0u)
        << result.out;
}

TEST_F(ZeltRun, PortComesFromTheSettingsBesideTheExecutable) {
    // The copy lies in the temporary folder, so the zelt.cfg files written there lie beside the
    // executable. The original's folder may hold settings of its own.
    const std::string runner = privateRunner();
    const std::string program = dir.write("p.frq", "dwell 0.3\n1000\n");

    // With no settings anywhere, the message names the user's settings file and both ways to give
    // a port.
    const Outcome noSettings = runProcess(runner, {program});
    EXPECT_EQ(noSettings.status, 2);
    EXPECT_TRUE(contains(noSettings.err, "zelt-run: no serial port in " + userSettings() +
                                             ": give --port NAME, or choose a port in the window"))
        << noSettings.err;

    dir.write("zelt.cfg", "port=CO\n");
    EXPECT_EQ(runProcess(runner, {program}).status, 2) << "a port this short is none";

    // The port is not the first entry here, so it must be found by its key.
    dir.write("zelt.cfg", "filename=p.frq\nport=" + generator.path() + "\n");
    const Outcome stored = runProcess(runner, {"--labels", program});
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_TRUE(contains(stored.out, "Status          : stopped")) << stored.out;
    EXPECT_FALSE(contains(stored.err, "cannot use the generator")) << stored.err;
}

// The window's folder is writable here, as /usr/bin is for root, yet holds no zelt.cfg: the
// user's file is the one, as it is for the window.
TEST_F(ZeltRun, PortComesFromTheUsersSettingsWhenNoneLieBesideTheExecutable) {
    const std::string runner = privateRunner();
    // The generator's port stands only in the user's file, so a run that works must have read that
    // file.
    writeUserSettings("port=" + generator.path() + "\n");
    const Outcome result =
        runProcess(runner, {"--labels", dir.write("p.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Status          : stopped")) << result.out;
    EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty());
    // lstat also finds a link whose target is missing, so its failure shows that nothing at all
    // has that name: the runner reads settings but must not create them.
    struct stat info {};
    EXPECT_NE(::lstat(dir.file("zelt.cfg").c_str(), &info), 0) << "nothing beside the runner";

    {
        // Without XDG_CONFIG_HOME the settings are looked for in .config under HOME, which the
        // fixture has set to a folder of its own. The variable is gone only within this block.
        ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
        ASSERT_EQ(std::system(("mkdir -p '" + dir.file("home/.config/zelt") + "'").c_str()), 0);
        std::ofstream(dir.file("home/.config/zelt/zelt.cfg")) << "port=/dev/zelt-home-probe\n";
        // Uses the program written for the run above. The probe port cannot be opened, so status 3
        // and its name in the message show which file was read; the other user file still names
        // the working generator.
        const Outcome fromHome = runProcess(runner, {dir.file("p.frq")});
        EXPECT_EQ(fromHome.status, 3);
        EXPECT_TRUE(contains(fromHome.err, "/dev/zelt-home-probe")) << fromHome.err;
    }
}

// An ordinary user's zelt-run reads that user's file too. The port named there does not exist,
// so the refusal to open it shows which file was read.
TEST_F(ZeltRun, AnOrdinaryUsersRunReadsThatUsersSettings) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    // The runner, the settings and the program all lie in the temporary folder, so it is opened to
    // others before the runner changes user.
    const std::string runner = privateRunner();
    ::chmod(dir.path.c_str(), 0755);
    writeUserSettings("port=/dev/zelt-user-probe\n");
    // setpriv changes user and group, drops the other groups and then runs the copy with the same
    // environment, so the settings folder chosen by the fixture still applies.
    const Outcome result =
        runProcess("/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                        runner, dir.write("p.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_TRUE(contains(result.err, "/dev/zelt-user-probe")) << result.err;
}

// In a build tree the window is built in frontend/, next to tools/; its zelt.cfg is the one.
TEST_F(ZeltRun, PortComesFromTheWindowsSettingsInABuildTree) {
    // Rebuilds the build tree's shape inside the temporary folder: tools/ for the runner and
    // frontend/ for the window, side by side.
    ASSERT_EQ(std::system(
                  ("mkdir -p '" + dir.file("tools") + "' '" + dir.file("frontend") + "'").c_str()),
              0);
    const std::string runner = dir.file("tools/zelt-run");
    ASSERT_EQ(std::system(("cp '" + runnerBinary + "' '" + runner + "'").c_str()), 0);
    // An empty file with execute permission is enough, because the window is never started here.
    const std::string window = dir.write("frontend/zelt", "");
    chmod(window.c_str(), 0755);
    dir.write("frontend/zelt.cfg", "port=" + generator.path() + "\n");
    // A conflicting port beside the runner. If this file were preferred, the run would fail to
    // open the port instead of ending with status 0.
    dir.write("tools/zelt.cfg", "port=/dev/zelt-not-the-windows-port\n");

    const Outcome result = runProcess(runner, {dir.write("p.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(contains(result.err, "cannot use the generator")) << result.err;
    EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty());
}

TEST_F(ZeltRun, InterruptStopsTheRunWithItsRestingState) {
    const std::string program = dir.write("long.frq", "dwell 60\n1000\n");
    // The callback sees the output again and again as it grows, so the flag keeps it to a single
    // interrupt.
    bool sent = false;
    const Outcome result =
        runProcess(runnerBinary, {"--labels", "--port", generator.path(), program}, "",
                   [&](pid_t child, const Outcome& soFar) {
                       // Interrupting only after the run has begun makes sure that a run is
                       // stopped, not the start of the program. The step lasts 60 s, so it cannot
                       // end by itself first.
                       if (!sent && contains(soFar.out, "Status          : running")) {
                           kill(child, SIGINT);
                           sent = true;
                       }
                   });
    EXPECT_TRUE(sent);
    // 130 is 128 plus the number of SIGINT, 2, as shells report a process ended by that signal.
    EXPECT_EQ(result.status, 130) << result.err;
    ASSERT_FALSE(linesOf(result.out).empty());
    EXPECT_EQ(linesOf(result.out).back(), "Status          : stopped");

    // The resting sequence went out last: reset frame, channel B held low, offset 0.
    const sim::Bytes resting = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                't',  'c',  0x00, 'n',  0x00, 0x00, 0x00, 'O',  0x00};
    // With fewer bytes than the sequence all of them are returned; counting back from the end
    // would otherwise leave the buffer.
    auto tail = [&] {
        const sim::Bytes received = generator.received();
        if (received.size() < resting.size()) return received;
        return sim::Bytes(received.end() - static_cast<long>(resting.size()), received.end());
    };
    // The generator's thread may still be reading the last bytes.
    waitUntil([&] { return tail() == resting; }, std::chrono::milliseconds(generousMs),
              sleepStep(std::chrono::milliseconds(10)));
    // Checked once more after the wait, so that a failure prints the bytes that came instead of a
    // mere false.
    EXPECT_EQ(tail(), resting);
}

// Every example that ships must pass its check.
TEST(ZeltRunExamples, EveryExamplePassesTheCheck) {
    glob_t found{};
    glob(ZELT_SOURCE_DIR "/examples/*.frq", 0, nullptr, &found);
    // The names are copied into strings because globfree() releases the list. With no match the
    // zeroed structure gives an empty range, and the test is skipped.
    std::vector<std::string> examples(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    if (examples.empty()) GTEST_SKIP() << "no examples yet";
    for (const std::string& example : examples) {
        const Outcome result = runProcess(runnerBinary, {"--check", example});
        EXPECT_EQ(result.status, 0) << example << "\n" << result.err;
        // Both forms of the estimate begin with this text, so an endless example passes as well.
        EXPECT_TRUE(contains(result.out, "ok, ")) << example;
    }
}

// Keys at a terminal: the runner on a pseudo-terminal, the test typing.
class ZeltRunAtTerminal : public ZeltRun {
  protected:
    // A child still recorded here was not collected by its test, usually because an assertion
    // ended it early, so it is killed and waited for. The generator stops last, when nothing uses
    // it any more.
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
        ZeltRun::TearDown();
    }

    // Forks by hand instead of using runProcess(), because the child needs the terminal as all
    // three of its streams. Returns false when the terminal or the fork fails.
    bool start(const std::string& program, std::vector<std::string> extra = {}) {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
        const std::string path = dir.write("keys.frq", program);
        std::vector<std::string> args = {"--port", generator.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(path);
        // Built before the fork, so that the child only has to arrange its descriptors and
        // execute.
        ArgumentVector argv(runnerBinary, args);
        child = fork();
        if (child == 0) {
            // The order matters: only the leader of a session without a terminal can take one with
            // TIOCSCTTY, so the new session comes first. The three streams are then pointed at the
            // slave side before the spare descriptors are closed.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            close(master);
            close(slave);
            argv.exec();
        }
        return child > 0;
    }

    // Reads the terminal until `text` shows up; false after the time limit.
    bool waitFor(const std::string& text) {
        bool closed = false;
        // The screen is searched before anything is read and keeps all earlier text, so a text
        // seen before is found at once. To wait for a repetition a test must clear the screen
        // first.
        waitUntil([&] { return closed || contains(screen, text); },
                  std::chrono::milliseconds(generousMs),
                  [&] {
                      pollfd fd = {master, POLLIN, 0};
                      // Waits at most 20 ms for output, then lets the time limit and the condition
                      // be looked at again.
                      if (poll(&fd, 1, 20) <= 0) return;
                      char buffer[1024];
                      const ssize_t got = read(master, buffer, sizeof buffer);
                      // No data or an error means that the terminal is gone; the flag ends the
                      // wait without using up the time limit.
                      closed = got <= 0;
                      if (got > 0) screen.append(buffer, got);
                  });
        return !closed && contains(screen, text);
    }

    // Sends the single character with no Enter, which works because the runner takes keys one at a
    // time.
    void press(char key) { ASSERT_EQ(write(master, &key, 1), 1); }

    int master = -1;
    // Stays open in the test after the fork. The terminal's settings can then be read once the
    // runner has ended, and what it wrote last can still be fetched from the master.
    int slave = -1;
    pid_t child = -1;
    std::string screen;
};

TEST_F(ZeltRunAtTerminal, KeysActLikeTheToolsAndTheTerminalIsRestored) {
    // Steps of 60 s keep the run in one place, so each change seen below comes from a key.
    ASSERT_TRUE(start("dwell 60\n1000\n2000\n", {"--labels"}));
    ASSERT_TRUE(waitFor("Status          : running")) << screen;

    press('h');
    EXPECT_TRUE(waitFor("Status          : Hold")) << screen;
    // Nothing answers a refused key, so there is nothing to wait for. The proof is that Paused has
    // not appeared by the time the hold is released.
    press('p');  // refused while held
    press('h');
    // Spelt with a capital, unlike the first status line, so the text from the start of the run
    // cannot satisfy this wait.
    EXPECT_TRUE(waitFor("Status          : Running")) << screen;
    EXPECT_FALSE(contains(screen, "Paused")) << screen;

    press('p');
    EXPECT_TRUE(waitFor("Status          : Paused")) << screen;
    press('r');
    // Running is already on the screen from the release of the hold, so it must go before the next
    // wait. Clearing after the key loses nothing: output is read only inside waitFor().
    screen.clear();
    EXPECT_TRUE(waitFor("Status          : Running")) << screen;

    press('s');  // the minute-long wait on 1000 Hz ends at once
    EXPECT_TRUE(waitFor("Chan A frequency: 2000.00 HZ")) << screen;

    press('q');
    EXPECT_TRUE(waitFor("Status          : stopped")) << screen;
    int waitStatus = 0;
    // Once collected, the child is forgotten, so that TearDown() does not signal a process number
    // that may belong to another process by then.
    ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
    child = -1;
    // Stopping with q is a normal end with status 0, unlike an interrupt, which gives 130.
    EXPECT_EQ(statusOf(waitStatus), 0);

    // Reading keys one at a time without showing them needs both flags off, so both must be back
    // on, or the user's shell would be left without echo and line editing.
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo restored";
    EXPECT_TRUE(after.c_lflag & ICANON) << "line mode restored";
}

TEST_F(ZeltRunAtTerminal, LiveDisplayRedrawsInPlaceAndRestoresTheTerminal) {
    // The terminal's capabilities come from its terminfo entry; CI may have no TERM at all.
    setenv("TERM", "xterm", 1);
    // Without --labels or --log, output to a terminal is the live display.
    ASSERT_TRUE(start("dwell 60\n1000\n2000\n"));
    ASSERT_TRUE(waitFor("status running")) << screen;
    EXPECT_TRUE(waitFor("channel A  1000.00 HZ")) << screen;
    EXPECT_TRUE(waitFor("line 2: 1000")) << screen;
    EXPECT_TRUE(waitFor("keys  p pause  h hold  s skip  r resume  q stop")) << screen;
    EXPECT_FALSE(contains(screen, "Status          :")) << "no label lines on a terminal";

    press('h');
    EXPECT_TRUE(waitFor("[HOLD: h releases]")) << screen;
    // The hold is released before the skip, so that the key is pressed in a running program.
    press('h');
    press('s');
    EXPECT_TRUE(waitFor("line 3: 2000")) << screen;
    press('q');
    // The line break before the word sets this closing line apart from the status in the display.
    // The terminal turns a newline into the carriage return and newline matched here.
    EXPECT_TRUE(waitFor("\r\nstopped")) << screen;
    int waitStatus = 0;
    ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
    child = -1;
    EXPECT_EQ(statusOf(waitStatus), 0);
    EXPECT_TRUE(waitFor("status stopped")) << screen;

    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo restored";
    // The cursor was hidden while drawing and is shown again at the end.
    const std::size_t hidden = screen.find("\x1b[?25l");
    ASSERT_NE(hidden, std::string::npos) << screen;
    // The search starts at the hiding sequence, so a cursor shown only before it would not count.
    EXPECT_NE(screen.find("\x1b[?25h", hidden), std::string::npos) << screen;
}

// --- The dry run: --check on a chosen generator, --timeline and --plot.

const std::string examplesDir = ZELT_SOURCE_DIR "/examples/";

// The CSV's lines after the header, each split at its commas.
std::vector<std::vector<std::string>> csvRows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = linesOf(csv);
    // Starts at 1 to pass over the header; an output with no lines gives no rows.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream line(lines[i]);
        for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
        // getline() reports no field after a final comma, so the empty last one is added by hand:
        // "1,2," must give three fields. Without this, rows with an empty last column would fail
        // the count of ten.
        if (!lines[i].empty() && lines[i].back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// The milliseconds of "exact time 0h2m5s (125000 ms)" in --check's output; -1 without them.
long long exactMs(const std::string& checkOutput) {
    // The blank at the end of the searched text matters: an endless program prints a colon there,
    // so it gives -1 and not a number from the brackets of the limits line.
    const std::size_t open = checkOutput.find("exact time ");
    const std::size_t paren = checkOutput.find('(', open);
    if (open == std::string::npos || paren == std::string::npos) return -1;
    // The conversion stops at the first character that is no digit, so "125000 ms)" gives 125000.
    return std::stoll(checkOutput.substr(paren + 1));
}

// Each tag closed in order, one root element: enough to tell a truncated or mangled file.
bool wellFormed(const std::string& xml, std::string* why) {
    // The stack holds the names of the elements that are open at the current place.
    std::vector<std::string> open;
    int roots = 0;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const std::size_t end = xml.find('>', at);
        // The comma operator stores the reason and then gives false as the return value.
        if (end == std::string::npos) return *why = "unclosed tag", false;
        const std::string tag = xml.substr(at + 1, end - at - 1);
        // The XML declaration, comments and a document type open no element, so they stay off the
        // stack.
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            // A closing tag must match the element opened last; this finds overlapping elements as
            // well as surplus closing tags.
            if (open.empty() || open.back() != tag.substr(1)) return *why = "stray " + tag, false;
            open.pop_back();
            continue;
        }
        // Counted before the test for a self-closing tag, so that such an element at the top level
        // is a root too.
        if (open.empty()) ++roots;
        if (tag.back() == '/') continue;
        // Only the name is kept, up to the first blank or newline, because the closing tag repeats
        // no attributes.
        open.push_back(tag.substr(0, tag.find_first_of(" \n")));
    }
    if (!open.empty()) return *why = "<" + open.back() + "> never closed", false;
    if (roots != 1) return *why = std::to_string(roots) + " root elements", false;
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whatever --check --model 1 accepts, an R2-A plays without an error report, even one with the
// smallest crystal; whatever it refuses, the run refuses too.
TEST_F(ZeltRun, CheckOnAModelAgreesWithARunOnThatModel) {
    sim::Options small;
    // The same crystal as the check assumes for --model 1, so both sides have the same limit for
    // channel A. With a larger crystal the run could play what the check refuses.
    small.model = {1, 0, 0};  // channel A up to 156250 Hz
    sim::Generator r2a(small);
    ASSERT_TRUE(r2a.start()) << r2a.error();
    // The programs lie on both sides of the limits and include errors that no model accepts. The
    // test does not say which are refused, only that the check and the run must agree.
    const char* const programs[] = {
        "dwell 0.05\n100000\n",
        "dwell 0.05\n200000\n",
        "dwell 0.05\nsweep 150000 160000 5000\n",
        "dwell 0.05\nprogram b\n40000\nbackfreq a 200000 50\n",
        "dwell 0.05\npulse 60000 50\n",
        "dwell 0.05\n1000\ngoto nowhere\n",
        "dwell 0.05\nlabel top\nrepeat 2\n1000\ngoto top\n",
        // Beyond channel A's limit on this model, so no time passes in the loop.
        "dwell 0.05\nlabel a\nsweep 2000000 3000000 1000\ngoto a\n",
    };
    for (const char* program : programs) {
        const std::string file = dir.write("model.frq", program);
        const Outcome check = run({"--check", "--model", "1", file});
        const Outcome played = run({"--port", r2a.path(), file});
        const bool runReported = contains(played.err, "ERROR");
        EXPECT_EQ(check.status == 0, !runReported) << program << check.err << played.err;
        if (check.status != 0) {
            // The check's whole report must be found in the run's, which may print more around it.
            EXPECT_TRUE(contains(played.err, check.err)) << program;
        } else {
            EXPECT_TRUE(contains(check.out, "limits: model 1 (R2-A), crystal 0, clock 2;"))
                << check.out;
        }
        EXPECT_EQ(played.status, runReported ? 1 : 0) << program;
    }
}

TEST_F(ZeltRun, TimelineRowsFollowEachOtherAndAddUpToTheExactTime) {
    // The last program has 150000 steps, more than the 100000 rows that the timeline keeps. Its
    // sum is right only if the row for the rest carries the time of all the steps left out and of
    // the pause.
    const std::string programs[] = {
        examplesDir + "demo.frq",
        examplesDir + "sweeps.frq",
        examplesDir + "gating.frq",
        dir.write("kept.frq", "dwell 0.001\nsweep 1 150000 1\npause 2\n"),
    };
    for (const std::string& program : programs) {
        const Outcome check = run({"--check", "--model", "2", "--crystal", "1", program});
        const Outcome timeline = run({"--timeline", "--model", "2", "--crystal", "1", program});
        ASSERT_EQ(check.status, 0) << program << check.err;
        ASSERT_EQ(timeline.status, 0) << program << timeline.err;
        EXPECT_EQ(linesOf(timeline.out).at(0),
                  "start_ms,length_ms,line,kind,channel,frequency_hz,duty_percent,wave,"
                  "offset_byte,background_hz");
        long long sum = 0;
        for (const std::vector<std::string>& row : csvRows(timeline.out)) {
            ASSERT_EQ(row.size(), 10u) << program;
            // The start must equal the sum of all lengths before it, so a gap, an overlap or a
            // rounding error that builds up fails at its row.
            EXPECT_EQ(std::stoll(row[0]), sum) << program << ": rows follow each other";
            sum += std::stoll(row[1]);
        }
        // Two empty results would agree with each other, so the total must also be more than 0.
        EXPECT_GT(sum, 0) << program;
        EXPECT_EQ(sum, exactMs(check.out)) << program << "\n" << check.out;
    }
}

TEST_F(ZeltRun, TimelineKeepsTheFirstStepsAndSumsUpTheRest) {
    const std::string program = dir.write("long.frq", "dwell 0.002\nsweep 1 100250 1\n");
    const Outcome timeline = run({"--timeline", program});
    ASSERT_EQ(timeline.status, 0) << timeline.err;
    const auto rows = csvRows(timeline.out);
    // 100000 steps are kept, and one more row stands for the other 250 of the sweep's 100250.
    ASSERT_EQ(rows.size(), 100001u);
    EXPECT_EQ(rows[0][5], "1");
    EXPECT_EQ(rows[99999][5], "100000");
    EXPECT_EQ(rows[100000][3], "more");
    // Each step takes its 5-byte frequency command's 2.6 ms on the line, not its 2 ms.
    EXPECT_EQ(rows[100000][0], "260417");
    // The 250 steps left out take about 2.604 ms each, 651 ms together, and the kept ones end at
    // 260417 ms.
    EXPECT_EQ(rows[100000][1], "651");
}

TEST_F(ZeltRun, TimelineOfAnEndlessProgramEndsWithItsMark) {
    const Outcome timeline = run({"--timeline", examplesDir + "loops.frq"});
    ASSERT_EQ(timeline.status, 0) << timeline.err;
    const auto rows = csvRows(timeline.out);
    ASSERT_GT(rows.size(), 23u);
    EXPECT_EQ(rows.back()[3], "endless");
    // The mark only says that the program goes on for ever, so it has no length that could add to
    // a sum.
    EXPECT_EQ(rows.back()[1], "0");
    const bool hasPause = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return row[3] == "pause" && row[9] == "0";  // channel B silent
    });
    EXPECT_TRUE(hasPause);
}

TEST_F(ZeltRun, TimelineFollowsTheModelsLimits) {
    // The sweep asks for 100000, 150000 and 200000 Hz. Channel A ends at 156250 Hz on the narrow
    // generator, so the last step is left out there and the check still succeeds; the widest
    // generator plays all three.
    const std::string program = dir.write("skip.frq", "dwell 1\nsweep 100000 200000 50000\n");
    const Outcome narrow = run({"--timeline", "--model", "1", "--crystal", "0", program});
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    const auto narrowRows = csvRows(narrow.out);
    ASSERT_EQ(narrowRows.size(), 2u) << narrow.out;
    EXPECT_EQ(narrowRows[1][5], "150000");
    const Outcome wide = run({"--timeline", program});
    ASSERT_EQ(wide.status, 0) << wide.err;
    const auto wideRows = csvRows(wide.out);
    ASSERT_EQ(wideRows.size(), 3u) << wide.out;
    EXPECT_EQ(wideRows[2][3], "step");
    EXPECT_EQ(wideRows[2][5], "200000");
}

TEST_F(ZeltRun, PlotDrawsBothChannelsAsWellFormedSvg) {
    const std::string svg = dir.file("gating.svg");
    const Outcome result = run({"--plot", svg, examplesDir + "gating.frq"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The plot goes to its file alone, so a script sees nothing on standard output.
    EXPECT_EQ(result.out, "");
    const std::string text = readFile(svg);
    std::string why;
    EXPECT_TRUE(wellFormed(text, &why)) << why;
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    for (const char* channel : {"<g id=\"channel-a\"", "<g id=\"channel-b\""}) {
        const std::size_t group = text.find(channel);
        ASSERT_NE(group, std::string::npos) << channel;
        // The 2 steps over the end of the group's opening tag and the newline after it, so a
        // channel's group must begin directly with a line. An empty group would fail here.
        EXPECT_EQ(text.find("<polyline points=", group), text.find('>', group) + 2) << channel;
    }
    EXPECT_TRUE(contains(text, "exact time 0h2m40s (160021 ms)"));
    EXPECT_TRUE(contains(text, ">line 8<"));
    EXPECT_TRUE(contains(text, ">0:01:00<")) << "time ticks in h:mm:ss";
    EXPECT_TRUE(contains(text, ">10 kHz<")) << "decades on the frequency axis";
}

TEST_F(ZeltRun, PlotShadesThePauses) {
    const std::string svg = dir.file("loops.svg");
    ASSERT_EQ(run({"--plot", svg, examplesDir + "loops.frq"}).status, 0);
    const std::string text = readFile(svg);
    const std::size_t pauses = text.find("<g id=\"pauses\"");
    ASSERT_NE(pauses, std::string::npos);
    // A shaded rectangle must directly follow the group's opening tag and its newline; a group
    // without pauses would not do.
    EXPECT_EQ(text.compare(text.find('>', pauses) + 2, 5, "<rect"), 0) << "a shaded pause";
    EXPECT_TRUE(contains(text, "exact time: endless"));
}

// A plot is replaced whole or not at all: past a file size limit (as on a full disk) an
// earlier plot stays as it was, and no half-written file is left beside it.
TEST_F(ZeltRun, PlotThatDoesNotFitLeavesTheOldPlotWhole) {
    const std::string svg = dir.write("plot.svg", "<svg>the old plot</svg>\n");
    const std::string program = examplesDir + "gating.frq";
    // Declared outside the block, so that the result outlives the limit, which is lifted at the
    // closing brace before the files are read and the second plot is made.
    Outcome result;
    {
        FileSizeLimit limit(1024);  // the new plot is larger; zelt-run inherits the limit
        result = run({"--plot", svg, program});
    }
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.err, "zelt-run: cannot write '" + svg + "': File too large\n");
    EXPECT_EQ(readFile(svg), "<svg>the old plot</svg>\n");
    // Looks for names that contain the plot's name without being it, which is what a leftover
    // temporary file would have. Other files of the test in this folder are allowed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "plot.svg" || name.find("plot.svg") == std::string::npos)
            << "a temporary file was left behind: " << name;
    }
    // Without the limit the same call replaces it.
    ASSERT_EQ(run({"--plot", svg, program}).status, 0);
    EXPECT_TRUE(contains(readFile(svg), "exact time 0h2m40s (160021 ms)"));
}

TEST_F(ZeltRun, PlotThatCannotBeWrittenSaysWhy) {
    // Two folders of this path are missing. The runner must report the name it was given and the
    // system's reason, and must not create them.
    const std::string svg = dir.file("missing/dir/plot.svg");
    const Outcome result = run({"--plot", svg, examplesDir + "demo.frq"});
    EXPECT_EQ(result.status, 4);
    EXPECT_TRUE(contains(result.err, svg)) << result.err;
    EXPECT_TRUE(contains(result.err, "No such file or directory")) << result.err;
}

}  // namespace

// One total for a program: the exact time --check prints is the total a run announces, which
// the live display, the window's status bar and the Timeline show. The line's time depends on
// the model (the width of channel A's word), so the check names the simulated generator's.
TEST_F(ZeltRun, ARunAnnouncesTheExactTimeTheCheckPrints) {
    // An endless example takes part as well: its check prints no number, and the run must then
    // announce null.
    for (const char* example : {"demo.frq", "sweeps.frq", "loops.frq", "shaping.frq"}) {
        const std::string program = std::string(ZELT_SOURCE_DIR) + "/examples/" + example;
        const Outcome checked =
            run({"--check", "--model", "1", "--crystal", "1", "--clock", "0", program});
        std::string total = "null";  // an endless program has none
        if (!contains(checked.out, "exact time: endless")) {
            const std::size_t close = checked.out.find(" ms)");
            // Stops the test when the check printed no time, since the substring below would be
            // cut at a meaningless place.
            ASSERT_NE(close, std::string::npos) << example << ": " << checked.out;
            // Searches backwards for the nearest bracket, so the number is the text between it and
            // " ms)": "(125000 ms)" gives 125000.
            const std::size_t from = checked.out.rfind('(', close) + 1;
            total = checked.out.substr(from, close - from);
        }

        // The total stands in the first event, so the run is ended as soon as that has arrived
        // instead of playing the example to its end.
        bool stopped = false;
        const Outcome played =
            runProcess(runnerBinary, {"--port", generator.path(), "--events", "-", program}, "",
                       [&](pid_t child, const Outcome& sofar) {
                           if (!stopped && contains(sofar.out, "\"event\":\"start\"")) {
                               kill(child, SIGTERM);
                               stopped = true;
                           }
                       });
        EXPECT_TRUE(stopped) << example << ": " << played.out << played.err;
        // The closing brace is part of the search, so a longer number that merely begins with the
        // same digits does not match.
        EXPECT_TRUE(contains(played.out, "\"total_ms\":" + total + "}"))
            << example << ": exact time " << total << "; " << played.out;
    }
}
