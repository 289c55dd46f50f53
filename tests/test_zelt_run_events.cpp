// zelt-run --events against the simulated generator: every line is one strict JSON object; the
// settings the generator receives besides the steps carry the program's value and what the
// generator set (checked against the bytes the generator decoded); every ending writes an `end`,
// with the signal and where to resume after a signal, and "no generator" when no generator answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EventsFile.h"
#include "OutputPump.h"
#include "ScopedEnv.h"
#include "SignalName.h"
#include "SimGenerator.h"
#include "StartCheck.h"
#include "StrictJson.h"
#include "UtcTimestamp.h"

namespace {

// Runs the built zelt-run as a child process and compares two records of the same run: the JSON
// lines it wrote and the bytes the simulated generator received. eventsOf parses the lines, and
// accessors such as textOf and numberOf fail the test when a member is missing or has the wrong
// type. passCommands and values cut the received bytes down to the settings that the events must
// match one for one, in order. The last tests start no child: they drive the events writer, the
// signal names and the JSON reader directly.
const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
// An upper bound for waiting, not a delay: it has to outlast a slow, loaded machine.
constexpr int generousMs = 30000;
// The exit status expected both for a port that does not exist and for one where nothing answers.
constexpr int generatorUnusable = 3;
// The simulated generator's clocks (sim::Model{1, 1, 0}): channel A's 50 MHz crystal with a
// 29-bit full scale, channel B's 800 kHz clock with a 24-bit one.
const double unitsPerHzA = 536870912.0 / 50000000.0;
// A tuning word divided by this gives the frequency really set. 1000 Hz on channel B would need
// 20971.52 units, so no whole word gives it exactly: 20971 is about 999.975 Hz and 20972 about
// 1000.023 Hz.
const double unitsPerHzB = 16777216.0 / 800000.0;

using Kind = sim::Command::Kind;

// Each line of `text` as a JSON object whose first members are the event, its time and its
// wall_ms; a failure for any line that is not.
std::vector<JsonValue> eventsOf(const std::string& text) {
    std::vector<JsonValue> events;
    for (const std::string& line : linesOf(text)) {
        std::string error;
        const std::optional<JsonValue> value = parseJson(line, &error);
        EXPECT_TRUE(value) << error << ": " << line;
        // A bad line is reported and dropped, so the result can be shorter than the text. Callers
        // therefore check the size, or that it is not empty, before they index it.
        if (!value) continue;
        EXPECT_EQ(value->kind, JsonValue::Kind::object) << line;
        EXPECT_GE(value->members.size(), 3u) << line;
        // The expectation above lets the test go on, so this guard is what keeps the three index
        // accesses below in range.
        if (value->members.size() < 3) continue;
        EXPECT_EQ(value->members[0].first, "event") << line;
        EXPECT_EQ(value->members[1].first, "time") << line;
        EXPECT_EQ(value->members[2].first, "wall_ms") << line;
        events.push_back(*value);
    }
    return events;
}

// A file that cannot be opened reads as empty text. The signal test relies on this, as it polls
// the events file from before the child has created it.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Unlike the accessors below, this records no failure when the member is missing, so it can serve
// as a filter.
std::string kindOf(const JsonValue& event) {
    const JsonValue* kind = event.find("event");
    return kind ? kind->text : "";
}

// A missing key fails the test but still returns a value, so the remaining checks run and report
// too.
std::string textOf(const JsonValue& event, const char* key) {
    const JsonValue* value = event.find(key);
    EXPECT_TRUE(value && value->kind == JsonValue::Kind::string) << key;
    return value ? value->text : "";
}

// NAN for a missing key equals nothing, so a comparison for equality fails as well and cannot pass
// by accident on a default such as 0.
double numberOf(const JsonValue& event, const char* key) {
    const JsonValue* value = event.find(key);
    EXPECT_TRUE(value && value->kind == JsonValue::Kind::number) << key;
    return value ? value->number : NAN;
}

bool flagOf(const JsonValue& event, const char* key) {
    const JsonValue* value = event.find(key);
    EXPECT_TRUE(value && value->kind == JsonValue::Kind::boolean) << key;
    return value && value->boolean;
}

// Every number in `value`, with its text.
void collectNumbers(const JsonValue& value, std::vector<std::string>& out) {
    // Takes the digits as written in the file, since the parsed value can no longer tell 1000000
    // from 1e+06. The recursion ends at values without items or members.
    if (value.kind == JsonValue::Kind::number) out.push_back(value.numberText);
    for (const JsonValue& item : value.items) collectNumbers(item, out);
    for (const auto& member : value.members) collectNumbers(member.second, out);
}

// The channel is read after the kind has matched, so events that carry no channel, such as print
// or pause, do not trip textOf's check. File order is kept, which lets callers pair the result
// with the generator's commands by index.
std::vector<JsonValue> ofKind(const std::vector<JsonValue>& events, const std::string& kind,
                              const char* channel = nullptr) {
    std::vector<JsonValue> found;
    for (const JsonValue& event : events)
        if (kindOf(event) == kind && (!channel || textOf(event, "channel") == channel))
            found.push_back(event);
    return found;
}

// Each test gets a running generator and a temporary directory of its own, so the bytes received
// and the files written belong to that test alone.
class ZeltRunEvents : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }

    // The commands of the run pass: after the start sequence (which ends holding channel B
    // high) and before the resting sequence's reset.
    std::vector<sim::Command> passCommands() const {
        const std::vector<sim::Command> all =
            sim::decodeAll(sim::afterLastIdentification(generator.received()), sim::Model{});
        // Looks for the pair that closes the start sequence: channel B duty byte 1, then a channel
        // B frequency. Without such a pair, `from` stops at the last command.
        std::size_t from = 0;
        while (from + 1 < all.size() && !(all[from].kind == Kind::dutyB && all[from].value == 1 &&
                                          all[from + 1].kind == Kind::freqB))
            ++from;
        // Searched from the back, so it is the last reset that counts; `to` ends up one past it.
        std::size_t to = all.size();
        while (to > 0 && all[to - 1].kind != Kind::reset) --to;
        // Covers an empty list, a missing start pair and a missing final reset. Otherwise, with
        // the pair at 4 and 5 and the reset at 20, `to` is 21 and the pass is commands 6 to 19.
        if (from + 2 > to) return {};
        return std::vector<sim::Command>(all.begin() + static_cast<long>(from + 2),
                                         all.begin() + static_cast<long>(to - 1));
    }

    // The values sent with one kind of command, in the order sent. `except` lists the exact values
    // that have no event of that kind, so that what remains lines up with the events.
    static std::vector<std::uint32_t> values(const std::vector<sim::Command>& commands, Kind kind,
                                             std::vector<std::uint32_t> except) {
        std::vector<std::uint32_t> found;
        for (const sim::Command& cmd : commands)
            if (cmd.kind == kind &&
                std::find(except.begin(), except.end(), cmd.value) == except.end())
                found.push_back(cmd.value);
        return found;
    }

    // Writes the program to the same name each time and passes it as the last argument, after the
    // options. A second call in one test replaces the first program.
    Outcome run(std::vector<std::string> args, const std::string& program) {
        args.push_back(dir.write("program.frq", program));
        return runProcess(runnerBinary, args);
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
    // Home and configuration point into the temporary directory, so settings of whoever runs the
    // tests stay out of the result. Both must be declared after `dir`, which supplies their paths.
    ScopedEnv homeVar{"HOME", dir.file("home")};
    ScopedEnv configVar{"XDG_CONFIG_HOME", dir.file("config")};
};

// A program that sets all the generator has besides the program channel's steps.
const char* const settingsProgram =
    "dwell 0.05\n"
    "print tones \"and\" more\n"  // 2
    "backfreq b 1000 30\n"        // 3
    "duty 33\n"                   // 4
    "wave a sine\n"               // 5
    "offset 25\n"                 // 6
    "__offset 20\n"               // 7
    "1000000\n"                   // 8: a step of a million hertz
    "vgate 0.01 0 40\n"           // 9
    "2000\n"                      // 10: channel B follows at 20 Hz
    "pause 0.05\n"                // 11: channel B low, then back
    "program b\n"                 // 12: channel A held high
    "backfreq a 1200000 50\n";    // 13

// Checks one run from three sides: the order and source line of the events, their values against
// the decoded commands, and the form of numbers and times.
TEST_F(ZeltRunEvents, SettingsBesidesTheStepsCarryTheProgramsValueAndWhatWasSet) {
    const std::string file = dir.file("events.jsonl");
    const auto before = std::chrono::system_clock::now();
    const Outcome result = run({"--port", generator.path(), "--events", file}, settingsProgram);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue> events = eventsOf(readFile(file));

    struct Expected {
        const char* event;
        int line;
        const char* channel;  // null for an event without one
    };
    const std::vector<Expected> expected = {
        {"start", 0, nullptr},  {"print", 2, nullptr},  {"frequency", 3, "B"},
        {"duty", 3, "B"},       {"duty", 4, "A"},       {"wave", 5, "A"},
        {"offset", 6, nullptr}, {"offset", 7, nullptr}, {"step", 8, "A"},
        {"frequency", 10, "B"}, {"duty", 10, "B"},      {"step", 10, "A"},
        {"pause", 11, nullptr}, {"level", 11, "B"},     {"frequency", 11, "B"},
        {"duty", 11, "B"},      {"duty", 12, "B"},      {"level", 12, "A"},
        {"frequency", 13, "A"}, {"duty", 13, "A"},      {"end", 0, nullptr},
    };
    // Fatal on purpose: the checks below index up to event 20.
    ASSERT_EQ(events.size(), expected.size()) << readFile(file);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(kindOf(events[i]), expected[i].event);
        if (expected[i].line != 0) {
            EXPECT_EQ(numberOf(events[i], "line"), expected[i].line);
        }
        if (expected[i].channel) {
            EXPECT_EQ(textOf(events[i], "channel"), expected[i].channel);
        }
    }

    EXPECT_EQ(numberOf(events.front(), "version"), EventsFile::formatVersion);
    // Pins the number itself, so that changing the constant alone fails here and the format's
    // version cannot move unnoticed.
    EXPECT_EQ(EventsFile::formatVersion, 2);
    EXPECT_EQ(textOf(events[1], "text"), "tones \"and\" more");
    EXPECT_EQ(textOf(events[5], "wave"), "sine");
    EXPECT_EQ(textOf(events[13], "level"), "low");
    EXPECT_EQ(textOf(events[17], "level"), "high");
    EXPECT_TRUE(flagOf(events[9], "follows_step"));
    EXPECT_FALSE(flagOf(events[14], "follows_step"));
    EXPECT_EQ(textOf(events.back(), "reason"), "finished");

    // What was set is what the generator decoded, in the order it came.
    const std::vector<sim::Command> pass = passCommands();
    const std::vector<JsonValue> frequenciesB = ofKind(events, "frequency", "B");
    const std::vector<std::uint32_t> wordsB = values(pass, Kind::freqB, {0});
    ASSERT_EQ(frequenciesB.size(), wordsB.size());
    for (std::size_t i = 0; i < wordsB.size(); ++i)
        EXPECT_DOUBLE_EQ(numberOf(frequenciesB[i], "hz_set"), wordsB[i] / unitsPerHzB);
    EXPECT_EQ(numberOf(frequenciesB[0], "hz"), 1000);
    EXPECT_NE(numberOf(frequenciesB[0], "hz_set"), 1000) << "the word's own frequency";
    EXPECT_EQ(numberOf(frequenciesB[1], "hz"), 20);

    const std::vector<std::uint32_t> wordsA = values(pass, Kind::freqA, {0});
    ASSERT_FALSE(wordsA.empty());
    const JsonValue frequencyA = ofKind(events, "frequency", "A").at(0);
    EXPECT_EQ(numberOf(frequencyA, "hz"), 1200000);
    EXPECT_DOUBLE_EQ(numberOf(frequencyA, "hz_set"), wordsA.back() / unitsPerHzA);

    const std::vector<JsonValue> dutiesB = ofKind(events, "duty", "B");
    // Bytes 0 and 1 go with a held channel rather than a duty, so they are left out. One step of
    // the byte is about 0.39 percent, so the tolerance of 0.05 still tells neighbouring bytes
    // apart.
    const std::vector<std::uint32_t> bytesB = values(pass, Kind::dutyB, {0, 1});
    ASSERT_EQ(dutiesB.size(), bytesB.size());
    for (std::size_t i = 0; i < bytesB.size(); ++i)
        EXPECT_NEAR(numberOf(dutiesB[i], "duty_set"), bytesB[i] * 100.0 / 255.0, 0.05);
    EXPECT_EQ(numberOf(dutiesB[0], "duty"), 30);

    const std::vector<JsonValue> dutiesA = ofKind(events, "duty", "A");
    // 0xFF is left out, as it is outside the 32nds used for a duty. For 33 percent the exact value
    // would be 10.56, and the nearest bytes give 31.25 or 34.375 percent.
    const std::vector<std::uint32_t> bytesA = values(pass, Kind::dutyA, {0xFF});
    ASSERT_EQ(dutiesA.size(), bytesA.size());
    for (std::size_t i = 0; i < bytesA.size(); ++i)
        EXPECT_DOUBLE_EQ(numberOf(dutiesA[i], "duty_set"), bytesA[i] * 100.0 / 32.0);
    EXPECT_EQ(numberOf(dutiesA[0], "duty"), 33);
    EXPECT_NE(numberOf(dutiesA[0], "duty_set"), 33) << "five bits cannot hold 33 percent";

    const std::vector<std::uint32_t> offsets = values(pass, Kind::offset, {});
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(numberOf(events[6], "offset"), 25);
    EXPECT_EQ(numberOf(events[6], "offset_set"), offsets[0]);
    EXPECT_EQ(numberOf(events[7], "raw"), 20);
    EXPECT_EQ(events[7].find("offset"), nullptr) << "a raw value is no percentage";
    EXPECT_EQ(numberOf(events[7], "offset_set"), offsets[1]);

    // Plain numbers, however large: a million hertz is "1000000".
    ASSERT_TRUE(events[8].find("hz") && frequencyA.find("hz"));
    // Compares the text, because 1e+06 would parse to the same number and pass.
    EXPECT_EQ(events[8].find("hz")->numberText, "1000000");
    EXPECT_EQ(frequencyA.find("hz")->numberText, "1200000");
    for (const JsonValue& event : events) {
        std::vector<std::string> numbers;
        collectNumbers(event, numbers);
        for (const std::string& number : numbers)
            EXPECT_EQ(number.find_first_of("eE"), std::string::npos) << number;
    }

    // The wall clock in UTC with milliseconds, never going back, within this test's time.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    // Times of fixed width in UTC sort as text in the order of time, so plain string comparison is
    // enough. The empty start value sorts before any of them.
    std::string previous;
    for (const JsonValue& event : events) {
        const std::string time = textOf(event, "time");
        EXPECT_TRUE(std::regex_match(time, iso)) << time;
        EXPECT_GE(time, previous);
        previous = time;
    }
    // Events carry whole milliseconds, so the start of the test is cut down the same way;
    // otherwise an event in that same millisecond could seem too early.
    EXPECT_GE(textOf(events.front(), "time"),
              utcTimestamp(std::chrono::floor<std::chrono::milliseconds>(before)));
    EXPECT_LE(textOf(events.back(), "time"), utcTimestamp(std::chrono::system_clock::now()));
}

// SIGTERM during a step past the first: the end names the signal and where to resume, the value
// --start-at takes, as the hint on standard error gives it.
TEST_F(ZeltRunEvents, AnEndBySignalCarriesTheSignalAndWhereToResume) {
    const std::string file = dir.file("events.jsonl");
    RunningChild child(runnerBinary,
                       {"--port", generator.path(), "--events", file,
                        dir.write("long.frq", "dwell 0.05\n1000\ndwell 60\n2000\n")},
                       Streams{});
    // Waits for the second step to appear in the file, which also shows that events are written
    // during the run and not at its end. That step lasts 60 s, longer than the 30 s bound, so the
    // run cannot finish by itself before the signal.
    ASSERT_TRUE(child.until([&](const Outcome&) { return contains(readFile(file), "\"hz\":2000"); },
                            generousMs))
        << child.soFar().err;
    kill(child.pid(), SIGTERM);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    const std::vector<JsonValue> events = eventsOf(readFile(file));
    ASSERT_FALSE(events.empty());
    const JsonValue& end = events.back();
    EXPECT_EQ(kindOf(end), "end");
    EXPECT_EQ(textOf(end, "reason"), "signal");
    EXPECT_EQ(numberOf(end, "signal"), SIGTERM);
    EXPECT_EQ(textOf(end, "signal_name"), "SIGTERM");
    const double at = numberOf(end, "program_ms");
    // The first step takes 0.05 s, so a stop in the second one lies at 50 ms or later.
    EXPECT_GE(at, 50);
    const std::string resumeAt = textOf(end, "resume_at");
    EXPECT_EQ(resumeAt, startAtValue(static_cast<std::int64_t>(at)));
    // The space after the value makes the match exact: a longer value that merely begins the same
    // way does not pass.
    EXPECT_TRUE(contains(result.err, "--start-at " + resumeAt + " ")) << result.err;
}

// An end that is not early has no resume_at; an end that is no signal's has no signal.
TEST_F(ZeltRunEvents, OnlyAnEarlyEndSaysWhereToResume) {
    const Outcome result = run({"--port", generator.path(), "--events", "-"}, "dwell 0.05\n1000\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // With `-` the events go to standard output, and eventsOf fails on any line that is not an
    // event, so this also shows that nothing else is printed there.
    const std::vector<JsonValue> events = eventsOf(result.out);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(textOf(events.back(), "reason"), "finished");
    EXPECT_EQ(events.back().find("resume_at"), nullptr);
    EXPECT_EQ(events.back().find("signal"), nullptr);
}

// No generator, whether the port is missing or nothing answers on it: the events file holds its
// start, the fault that says why, and an end "no generator".
TEST_F(ZeltRunEvents, NoGeneratorStillEndsTheEvents) {
    // A port that opens and takes bytes but never replies, which is a different failure from a
    // path that does not exist.
    sim::Options quiet;
    quiet.silent = true;
    sim::Generator silent(quiet);
    ASSERT_TRUE(silent.start()) << silent.error();
    const struct {
        const char* what;
        std::string port;
        const char* reason;  // in the fault's text
    } cases[] = {
        {"missing port", dir.file("no-such-port"), "No such file"},
        {"silent port", silent.path(), "no answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("events.jsonl");
        {
            // The old line is no JSON, so the run must replace the file's contents: appending
            // would fail in eventsOf. The inner block closes the stream, which puts the line on
            // disk before the child starts.
            std::ofstream stale(file);
            stale << "a line of an earlier run\n";
        }
        const Outcome result =
            run({"--port", c.port, "--events", file}, "dwell 0.05\nprint never\n1000\n");
        EXPECT_EQ(result.status, generatorUnusable) << result.err;
        const std::vector<JsonValue> events = eventsOf(readFile(file));
        // Exactly three: the program's print and step must leave no event, since nothing was
        // played.
        ASSERT_EQ(events.size(), 3u) << readFile(file);
        EXPECT_EQ(kindOf(events[0]), "start");
        EXPECT_EQ(numberOf(events[0], "version"), EventsFile::formatVersion);
        EXPECT_EQ(textOf(events[0], "port"), c.port);
        // The member is present with the value null, not left out, so a reader finds the same key
        // whether or not a generator was identified.
        ASSERT_TRUE(events[0].find("model"));
        EXPECT_EQ(events[0].find("model")->kind, JsonValue::Kind::null);
        EXPECT_EQ(kindOf(events[1]), "fault");
        EXPECT_TRUE(contains(textOf(events[1], "text"), c.reason)) << textOf(events[1], "text");
        EXPECT_EQ(kindOf(events[2]), "end");
        EXPECT_EQ(textOf(events[2], "reason"), "no generator");
        EXPECT_EQ(events[2].find("resume_at"), nullptr);
    }
}

// --- the writer itself, on a clock of its own

std::chrono::system_clock::time_point fixedWallClock() {
    // 2026-12-18T04:10:00.123Z
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1797567000123LL));
}

// Uses the writer without a child process, with a clock that stands still, so the time in the
// output can be compared exactly.
TEST(EventsFileWriter, TakesTheWallClockItIsGivenForEveryEvent) {
    TempDir dir;
    const std::string path = dir.file("events.jsonl");
    { std::ofstream create(path); }
    // Opened without O_CREAT, which is why the file is created just before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        // The pump comes first because the writer holds on to it for its output; leaving the block
        // destroys both, in reverse order, before the descriptor is closed.
        OutputPump pump(fd);
        EventsFile events(pump, std::nullopt, &fixedWallClock);
        events.stoppedBySignal(SIGINT);
        events.endedBeforeRun("/dev/ttyUSB0", "signal", "");
        // Checks that the pump is done within the bound before the file is read back.
        ASSERT_TRUE(pump.finish(generousMs));
    }
    ::close(fd);
    const std::vector<JsonValue> lines = eventsOf(readFile(path));
    ASSERT_EQ(lines.size(), 2u);
    for (const JsonValue& line : lines) EXPECT_EQ(textOf(line, "time"), "2026-12-18T04:10:00.123Z");
    EXPECT_EQ(textOf(lines[1], "reason"), "signal");
    // The signal was given in the earlier call, so the writer has to keep it until it writes the
    // end.
    EXPECT_EQ(numberOf(lines[1], "signal"), SIGINT);
    EXPECT_EQ(textOf(lines[1], "signal_name"), "SIGINT");
}

TEST(EventsFileWriter, NamesSignalsAsKillDoes) {
    EXPECT_EQ(signalName(SIGTERM), "SIGTERM");
    EXPECT_EQ(signalName(SIGINT), "SIGINT");
    EXPECT_EQ(signalName(SIGPIPE), "SIGPIPE");
    EXPECT_EQ(signalName(SIGRTMIN), "SIGRTMIN");
    // Real-time signals have no fixed numbers, as the C library settles SIGRTMIN at run time, so
    // they are named by their distance from it.
    EXPECT_EQ(signalName(SIGRTMIN + 3), "SIGRTMIN+3");
}

// The reader the tests above trust refuses what JSON does not allow.
TEST(StrictJsonReader, RefusesWhatJsonDoesNotAllow) {
    // Among these are a repeated key, a real tab character inside a string, half of a surrogate
    // pair and a second value after the first, all of which a lenient parser might let through.
    for (const char* bad :
         {"", "{", "{\"a\":1,}", "[1,]", "01", "1.", ".5", "+1", "NaN", "{\"a\":1,\"a\":2}",
          "\"tab\there\"", "\"\\x\"", "\"\\ud800\"", "{} {}", "{'a':1}", "tru"}) {
        std::string error;
        EXPECT_FALSE(parseJson(bad, &error)) << bad;
    }
    std::string error;
    const std::optional<JsonValue> good =
        parseJson(R"({"a":[1,-0.5,2e3,true,null],"b":"\u00fc\ud83d\ude00\n"})", &error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->find("a")->items.size(), 5u);
    // The number keeps its spelling; the check for exponents in the settings test depends on this.
    EXPECT_EQ(good->find("a")->items[2].numberText, "2e3");
    EXPECT_EQ(good->find("b")->text, "\xC3\xBC\xF0\x9F\x98\x80\n");
}

}  // namespace
