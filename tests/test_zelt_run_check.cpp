// zelt-run --check in its three forms (text, json, gnu) over one program or several, the note
// on frequencies joined by a comma, the generator it assumes, and a run that refuses a program
// it cannot read before it opens any port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "JsonText.h"
#include "ScopedEnv.h"
#include "SimGenerator.h"
#include "StrictJson.h"
#include "language/JoinedFrequencies.h"
#include "language/Parse.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";

const std::string widestLimits =
    "limits: model 4 (R2-D), crystal 2, clock 2; channel A up to 72000000 Hz, channel B up to "
    "50000 Hz";

class ZeltRunCheck : public ::testing::Test {
  protected:
    Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
        return runProcess(runnerBinary, args, input);
    }
    // The objects of --format json, one a line, each read strictly.
    std::vector<JsonValue> jsonLines(const std::string& out) {
        std::vector<JsonValue> values;
        for (const std::string& line : linesOf(out)) {
            values.emplace_back();
            std::string error;
            EXPECT_TRUE(readJson(line, &values.back(), &error)) << error << ": " << line;
        }
        return values;
    }
    void rememberGenerator(const std::string& group) const {
        ASSERT_EQ(std::system(("mkdir -p '" + dir.file("config/zelt") + "'").c_str()), 0);
        std::ofstream(dir.file("config/zelt/zelt.cfg")) << group;
    }

    TempDir dir;
    ScopedEnv homeVar{"HOME", dir.file("home")};
    ScopedEnv configVar{"XDG_CONFIG_HOME", dir.file("config")};
};

struct ExpectedFault {
    unsigned line;
    unsigned column;
    std::string text;
    std::string source;
};

struct ExpectedNote {
    unsigned line;
    std::string text;
};

struct CheckCase {
    std::string program;
    std::optional<long long> exactMs;
    std::optional<long long> estimateMs;
    std::string ending;
    std::vector<ExpectedFault> faults;
    std::vector<ExpectedNote> notes;
};

const std::string slowLine = "steps of 1 ms take 2.6 ms on the line; the whole run lasts 3 ms";

// Clean and faulty programs, with what --check finds in them on the widest generator.
const CheckCase checkCases[] = {
    {"dwell 2m\n1000\ndwell 5\n2000\n", 125000, 125000, "finished", {}, {}},
    {"cdwell 100\n50\n", 2000, std::nullopt, "finished", {}, {}},
    {"dwell 1\nlabel a\n1000\ngoto a\n", std::nullopt, std::nullopt, "endless", {}, {}},
    {"dwell 1\n100 7,83 # 4,5\n",
     3000,
     3000,
     "finished",
     {},
     {{2, "\"7,83\" reads as two frequencies, 7 and 83 Hz"}}},
    {"dwell 0.001\n1000\n", 3, 1, "finished", {}, {{2, slowLine}}},
    {"1000\n\n  WAVE B Sine # comment\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{3, 3, "wave:invalid channel", "  WAVE B Sine # comment"}},
     {}},
    {"dwell 1\n1000\n  goto nowhere\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{3, 3, "label does not exist", "  goto nowhere"}},
     {}},
    {"dwell 1\nlabel a\nprint x\ngoto a\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{4, 1, "goto:endless loop without a wait", "goto a"}},
     {}},
    // The line as the file has it: without the CR of a CRLF line end, a tab escaped.
    {"1000\r\nbogus 12\r\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{2, 1, "bogus", "bogus 12"}},
     {}},
    {"1000\n\tbogus\n", std::nullopt, std::nullopt, "fault", {{2, 2, "bogus", "\tbogus"}}, {}},
    // Quotes and backslashes escaped, bytes that are no UTF-8 replaced, a NUL byte escaped.
    {"1000\n\"x\\y\n", std::nullopt, std::nullopt, "fault", {{2, 1, "\"x\\y", "\"x\\y"}}, {}},
    {"1000\n\xff\xfe bogus\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{2, 1, "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD bogus"}},
     {}},
    {std::string("1000\n2000 \0 3000\n", 17),
     std::nullopt,
     std::nullopt,
     "fault",
     {{2, 1, "program:NUL character", std::string("2000 \0 3000", 11)}},
     {}},
    // A fault of the repeat blocks, found as they are met.
    {"dwell 1\nrepeat 2\n1000\nend repeat\nend repeat\n",
     std::nullopt,
     std::nullopt,
     "fault",
     {{5, 1, "end:missing repeat", "end repeat"}},
     {}},
};

void expectNumberOrNull(const JsonValue& value, std::optional<long long> expected,
                        const std::string& what) {
    if (!expected) {
        EXPECT_EQ(value.kind, JsonValue::Kind::null) << what << " is " << value.numberText;
        return;
    }
    ASSERT_EQ(value.kind, JsonValue::Kind::number) << what;
    EXPECT_EQ(value.numberText, std::to_string(*expected)) << what;
}

TEST_F(ZeltRunCheck, JsonGivesEachFindingInFields) {
    for (const CheckCase& c : checkCases) {
        SCOPED_TRACE(c.program);
        const std::string file = dir.write("p.frq", c.program);
        const Outcome result = run({"--check", "--format", "json", file});
        EXPECT_EQ(result.status, c.faults.empty() ? 0 : 1) << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<JsonValue> objects = jsonLines(result.out);
        ASSERT_EQ(objects.size(), 1u) << result.out;
        const JsonValue& o = objects[0];
        EXPECT_EQ(o.names(),
                  (std::vector<std::string>{"file", "ok", "ending", "exact_ms", "estimate_ms",
                                            "faults", "notes", "limits"}));
        EXPECT_EQ(o["file"].text, file);
        ASSERT_EQ(o["ok"].kind, JsonValue::Kind::boolean);
        EXPECT_EQ(o["ok"].boolean, c.faults.empty());
        EXPECT_EQ(o["ending"].text, c.ending);
        expectNumberOrNull(o["exact_ms"], c.exactMs, "exact_ms");
        expectNumberOrNull(o["estimate_ms"], c.estimateMs, "estimate_ms");
        ASSERT_EQ(o["faults"].items.size(), c.faults.size()) << result.out;
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            const JsonValue& fault = o["faults"].items[i];
            EXPECT_EQ(fault["line"].numberText, std::to_string(c.faults[i].line));
            EXPECT_EQ(fault["column"].numberText, std::to_string(c.faults[i].column));
            EXPECT_EQ(fault["text"].text, c.faults[i].text);
            EXPECT_EQ(fault["source"].text, c.faults[i].source);
        }
        ASSERT_EQ(o["notes"].items.size(), c.notes.size()) << result.out;
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_EQ(o["notes"].items[i]["line"].numberText, std::to_string(c.notes[i].line));
            EXPECT_EQ(o["notes"].items[i]["text"].text, c.notes[i].text);
        }
        const JsonValue& limits = o["limits"];
        EXPECT_EQ(limits["model"].numberText, "4");
        EXPECT_EQ(limits["name"].text, "R2-D");
        EXPECT_EQ(limits["crystal"].numberText, "2");
        EXPECT_EQ(limits["clock"].numberText, "2");
        EXPECT_EQ(limits["max_hz_a"].numberText, "72000000");
        EXPECT_EQ(limits["max_hz_b"].numberText, "50000");
    }
}

TEST_F(ZeltRunCheck, GnuFormWritesOneLineAFindingAsCompilersDo) {
    for (const CheckCase& c : checkCases) {
        SCOPED_TRACE(c.program);
        const Outcome result = run({"--check", "--format=gnu", dir.write("p.frq", c.program)});
        EXPECT_EQ(result.status, c.faults.empty() ? 0 : 1) << result.err;
        std::string expected;
        for (const ExpectedFault& fault : c.faults)
            expected += dir.file("p.frq") + ":" + std::to_string(fault.line) + ":" +
                        std::to_string(fault.column) + ": error: " + fault.text + "\n";
        for (const ExpectedNote& note : c.notes)
            expected +=
                dir.file("p.frq") + ":" + std::to_string(note.line) + ": note: " + note.text + "\n";
        // The bytes of the program as they are: the gnu form passes a fault's text unchanged.
        if (c.program.find('\xff') == std::string::npos) {
            EXPECT_EQ(result.out, expected);
        }
        EXPECT_EQ(result.err, "");
    }
    const Outcome quiet =
        run({"--check", "--format", "gnu", "-q", dir.write("n.frq", "dwell 1\n7,83\n")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "") << "--quiet leaves the notes out";
}

// Each program in its turn, each in its form; the exit status is the worst of them.
TEST_F(ZeltRunCheck, SeveralProgramsEndWithTheWorstStatus) {
    const std::string good = dir.write("good.frq", "dwell 1\n1000\n");
    const std::string bad = dir.write("bad.frq", "1000\nwave b sine\n");
    const std::string missing = dir.file("missing.frq");
    struct Case {
        std::vector<std::string> files;
        int status;
    };
    const Case cases[] = {
        {{good, good}, 0}, {{good, bad, good}, 1}, {{bad, missing, good}, 2}, {{missing, bad}, 2}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--check", "--format", "json"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        std::vector<std::string> readable;
        for (const std::string& file : c.files)
            if (file != missing) readable.push_back(file);
        const std::vector<JsonValue> objects = jsonLines(result.out);
        ASSERT_EQ(objects.size(), readable.size()) << result.out;
        for (std::size_t i = 0; i < readable.size(); ++i) {
            EXPECT_EQ(objects[i]["file"].text, readable[i]);
            EXPECT_EQ(objects[i]["ok"].boolean, readable[i] == good);
        }
        const bool missingGiven = readable.size() < c.files.size();
        EXPECT_EQ(contains(result.err, "zelt-run: cannot read '" + missing + "'"), missingGiven)
            << result.err;
    }

    // Text: each program's lines begin with its name, on the stream they go to.
    const Outcome text = run({"--check", good, bad});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, good + ":\nok, estimated time 0h0m1s\nexact time 0h0m1s (1000 ms)\n" +
                            widestLimits + "\n");
    EXPECT_EQ(text.err, bad + ":\nERROR: wave:invalid channel\nnear line 2:\n   wave b sine\n");
}

// Text keeps its form; a note on frequencies joined by a comma follows the limits.
TEST_F(ZeltRunCheck, TextNotesFrequenciesJoinedByAComma) {
    const Outcome result =
        run({"--check", dir.write("comma.frq", "dwell 1\nprint 1,2\n100, 200\n7,83\n")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ok, estimated time 0h0m4s\nexact time 0h0m4s (4000 ms)\n" +
                              widestLimits +
                              "\nnote: line 4: \"7,83\" reads as two frequencies, 7 and 83 Hz\n");
    EXPECT_EQ(result.err, "");
}

// The note is there exactly where the parser reads two frequencies across a comma between
// two digits.
TEST(JoinedFrequencies, FoundWhereACommaBetweenDigitsSeparatesTwoFrequencies) {
    struct Case {
        const char* program;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"7,83\n", {"7,83"}},
        {"7.5,83 1000\n", {"7.5,83"}},
        {"dwell 1 7,83\n", {"7,83"}},
        {"dwell 1,5\n1000\n", {}},  // an argument with a comma: a fault, not two numbers
        {"1,5,2,5\n", {"1,5,2,5"}},
        {"10,20\n30\n40,50\n", {"10,20", "40,50"}},
        {"7, 83\n", {}},
        {"7 ,83\n", {}},
        {"7,,83\n", {}},
        {"7.,83\n", {}},
        {"print 7,83\n", {}},
        {"label 7,83\n", {}},
        {"1000 # 7,83\n", {}},
        {"7,83x\n", {}},  // 83x is no frequency: the program has a fault there
        {"repeat 2\n7\nend repeat,83\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> written;
        for (const JoinedFrequencies& joined : findJoinedFrequencies(parseProgram(c.program)))
            written.push_back(joined.written);
        EXPECT_EQ(written, c.written) << c.program;
    }
    const std::vector<JoinedFrequencies> three = findJoinedFrequencies(parseProgram("\n1.5,2,3"));
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].line, 1u);
    EXPECT_EQ(three[0].hz, (std::vector<double>{1.5, 2, 3}));
}

// Without --model the check assumes the generator the window identified last, else an R2-D.
TEST_F(ZeltRunCheck, GeneratorComesFromTheSettingsWhenNoneIsChosen) {
    const std::string program = dir.write("p.frq", "dwell 1\n1000\n");
    struct Case {
        const char* stored;
        std::vector<std::string> options;
        const char* limits;
    };
    const Case cases[] = {
        {"", {}, "model 4 (R2-D), crystal 2, clock 2"},
        {"[generator]\nmodel=1\ncrystal=1\nclock=0\n", {}, "model 1 (R2-A), crystal 1, clock 0"},
        {"port=/dev/ttyS0\n[generator]\nmodel=3\ncrystal=0\nclock=2\n",
         {},
         "model 3 (R2-C), crystal 0, clock 2"},
        {"[generator]\nmodel=9\ncrystal=1\nclock=0\n", {}, "model 4 (R2-D), crystal 2, clock 2"},
        {"[generator]\nmodel=1\ncrystal=1\n", {}, "model 4 (R2-D), crystal 2, clock 2"},
        {"[generator]\nmodel=1\ncrystal=1\nclock=0\n",
         {"--model", "2"},
         "model 2 (R2-B), crystal 0, clock 2"},
    };
    for (const Case& c : cases) {
        rememberGenerator(c.stored);
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(program);
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, std::string("limits: ") + c.limits + ";"))
            << c.stored << result.out;
    }
}

// --- A run refuses a program it cannot read before it opens a port.

const char* const unreadable = "dwell 1\n1000\nfrobnicate\n";
const char* const unreadableReport = "ERROR: frobnicate\nnear line 3:\n   frobnicate\n";

TEST_F(ZeltRunCheck, UnreadableProgramIsToldBeforeThePortIsChosen) {
    // No port anywhere: the fault, not the missing port.
    const Outcome noPort = run({dir.write("bad.frq", unreadable)});
    EXPECT_EQ(noPort.status, 1);
    EXPECT_EQ(noPort.err, unreadableReport);
    EXPECT_EQ(noPort.out, "");

    // A port that does not exist is neither opened nor made.
    const std::string absent = dir.file("absent-port");
    const Outcome absentPort = run({"--port", absent, "--quiet", dir.file("bad.frq")});
    EXPECT_EQ(absentPort.status, 1);
    EXPECT_EQ(absentPort.err, unreadableReport);
    struct stat info {};
    EXPECT_NE(::lstat(absent.c_str(), &info), 0) << "the port was made";

    // Model-dependent faults still need the generator: without a port it is the port's error.
    const Outcome beyond = run({dir.write("beyond.frq", "dwell 1\n90000000\n")});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_TRUE(contains(beyond.err, "no serial port")) << beyond.err;
}

// Whether anybody opened the FIFO for writing since `reader` was opened: Linux reports a hang-up
// on the reading end once a writer has come and gone.
bool writerCameAndWent(int reader) {
    pollfd watched{reader, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
}

TEST_F(ZeltRunCheck, UnreadableProgramLeavesAFifoForAPortUnopened) {
    const std::string fifo = dir.file("port-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string good = dir.write("good.frq", "dwell 1\n1000\n");
    const std::string bad = dir.write("bad.frq", unreadable);
    struct Case {
        std::string program;
        bool opened;
    };
    // The readable program shows that an open would be seen: the FIFO is no serial line.
    for (const Case& c : {Case{good, true}, Case{bad, false}}) {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_FALSE(writerCameAndWent(reader));
        const Outcome result = run({"--port", fifo, c.program});
        EXPECT_EQ(writerCameAndWent(reader), c.opened) << c.program << result.err;
        EXPECT_EQ(result.status, c.opened ? 3 : 1) << result.err;
        if (!c.opened) {
            EXPECT_EQ(result.err, unreadableReport);
        }
        ::close(reader);
    }
}

// A fault of the text comes before the identification; one of the generator's limits after it.
TEST_F(ZeltRunCheck, LimitFaultsStillComeAfterTheIdentification) {
    sim::Generator generator{sim::Options{}};
    ASSERT_TRUE(generator.start()) << generator.error();
    const Outcome unread = run({"--port", generator.path(), dir.write("bad.frq", unreadable)});
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.err, unreadableReport);
    EXPECT_TRUE(generator.received().empty()) << "the generator was asked who it is";

    const Outcome beyond = run(
        {"--port", generator.path(), "--quiet", dir.write("beyond.frq", "dwell 1\n90000000\n")});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, "ERROR: Frequency out of range\nnear line 2:\n   90000000\n");
    EXPECT_FALSE(generator.received().empty()) << "the limit is the generator's";
    generator.stop();
}

// --- The JSON text zelt-run writes.

TEST(JsonText, NumbersArePlainDecimalsThatReadBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {1e6, "1000000"},
                 {72000000, "72000000"},
                 {7.83, "7.83"},
                 {0.1, "0.1"},
                 {-2.5, "-2.5"},
                 {1e21, "1000000000000000000000"},
                 {1e-7, "0.0000001"},
                 {0.0001, "0.0001"},
                 {1234.5678, "1234.5678"},
                 {1.0 / 0.0, "null"},
                 {0.0 / 0.0, "null"}};
    for (const auto& c : cases) EXPECT_EQ(jsonNumber(c.value), c.text) << c.value;
    // Fractions (a tuning word's frequency) read back as the same double.
    for (double value : {1000.0228881835938, 19.979476928710938, 1e-7, 0.1 + 0.2})
        EXPECT_EQ(std::strtod(jsonNumber(value).c_str(), nullptr), value) << jsonNumber(value);
}

TEST(JsonText, StringsEscapeWhatJsonNeedsAndStayUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\0\x01\n\t\x1f\x7f", 6), "\"\\u0000\\u0001\\u000a\\u0009\\u001f\x7f\""},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\""},
        {"\xff", "\"\xEF\xBF\xBD\""},
        {"a\xC3", "\"a\xEF\xBF\xBD\""},                // cut in the middle of a sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a UTF-16 surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.json);
        JsonValue read;
        std::string error;
        ASSERT_TRUE(readJson(jsonString(c.text), &read, &error)) << error;
    }
}

}  // namespace
