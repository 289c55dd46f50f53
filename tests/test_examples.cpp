// The example programs: each one passes the check on every model and plays what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StatementTestKit.h"

namespace {

using kit::Bytes;
using namespace kit;

const char* const kExamples[] = {"demo.frq", "sweeps.frq", "shaping.frq", "gating.frq",
                                 "loops.frq"};

// Long enough for every finite example; the endless one is stopped here.
constexpr std::int64_t kStopMs = 2 * 3600 * 1000;

std::string readExample(const std::string& name) {
    std::ifstream file(std::string(ZELT_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

RunResult play(EngineHarness& harness, const std::string& name, std::int64_t stopMs = kStopMs) {
    return harness.run(readExample(name), [stopMs](PlayControls& engine, FakeClock& clock) {
        clock.at(stopMs, [&engine] { engine.stop(); });
    });
}

bool startsWith(const Bytes& bytes, const Bytes& head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

bool endsWith(const Bytes& bytes, const Bytes& tail) {
    return bytes.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()));
}

// Each part occurs in `bytes`, in this order.
bool containsInOrder(const Bytes& bytes, const std::vector<Bytes>& parts) {
    auto from = bytes.begin();
    for (const Bytes& part : parts) {
        from = std::search(from, bytes.end(), part.begin(), part.end());
        if (from == bytes.end()) return false;
        from += static_cast<long>(part.size());
    }
    return true;
}

// Every word of the examples' statements: statement words and their arguments, without the
// comments and without the text a `print` shows.
std::set<std::string> statementWords() {
    std::set<std::string> words;
    for (const char* example : kExamples) {
        std::istringstream lines(readExample(example));
        for (std::string line; std::getline(lines, line);) {
            line = line.substr(0, line.find('#'));
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::replace_if(
                line.begin(), line.end(), [](char c) { return c == ',' || c == '\t' || c == '\r'; },
                ' ');
            std::istringstream tokens(line);
            for (std::string word; tokens >> word;) {
                words.insert(word);
                if (word == "print") break;
            }
        }
    }
    return words;
}

struct ModelCase {
    const char* example;
    sim::Model model;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.example << " on model " << c.model.model << " crystal " << c.model.crystal;
}

std::vector<ModelCase> everyExampleOnEveryModel() {
    // Crystal code 0 gives channel A its smallest limit, 156250 Hz.
    const sim::Model models[] = {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 0}};
    std::vector<ModelCase> cases;
    for (const char* example : kExamples) {
        for (const sim::Model& model : models) cases.push_back({example, model});
    }
    return cases;
}

class ExampleOnModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ExampleOnModel, ChecksAndRunsWithoutFault) {
    ASSERT_FALSE(readExample(GetParam().example).empty());
    EngineHarness harness(GetParam().model);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = play(harness, GetParam().example);
    EXPECT_TRUE(reportedNoFault(result)) << result.errorText;
    EXPECT_FALSE(programPart(result.sent, GetParam().model).empty());
}

INSTANTIATE_TEST_SUITE_P(All, ExampleOnModel, ::testing::ValuesIn(everyExampleOnEveryModel()));

TEST(ExampleCoverage, TogetherTheExamplesUseEveryStatement) {
    const std::set<std::string> used = statementWords();
    const char* const statements[] = {
        "dwell",  "cdwell",   "pause", "print",     "exit",   "program", "wave",   "duty",
        "__duty", "vduty",    "pulse", "backfreq",  "vgate",  "vpulse",  "offset", "__offset",
        "fuzz",   "converge", "sweep", "vbackfreq", "repeat", "end",     "label",  "goto"};
    for (const char* statement : statements) EXPECT_EQ(used.count(statement), 1u) << statement;
    const bool playsAFrequency = std::any_of(used.begin(), used.end(), [](const std::string& w) {
        return w.find_first_not_of("0123456789.") == std::string::npos;
    });
    EXPECT_TRUE(playsAFrequency);
}

// Model code 1 with the 50 MHz crystal and the 800 kHz channel B clock.
const sim::Model kModel{1, 1, 0};

class ExamplePlays : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness.started()) << harness.startError(); }
    Bytes programOf(const std::string& name, std::int64_t stopMs = kStopMs) {
        const RunResult result = play(harness, name, stopMs);
        EXPECT_TRUE(reportedNoFault(result)) << result.errorText;
        return programPart(result.sent, kModel);
    }
    static Bytes a(double hz) { return freqA(hz, kModel); }
    static Bytes b(double hz) { return freqB(hz, kModel); }
    // `program a`: channel A at 50 percent, channel B held high, the wave shape resent.
    static Bytes programA(std::uint8_t waveShape) {
        return join({dutyA(0x10), holdBHigh(), wave(waveShape)});
    }

    EngineHarness harness{kModel};
};

TEST_F(ExamplePlays, DemoExactly) {
    const RunResult result = play(harness, "demo.frq");
    EXPECT_TRUE(reportedNoFault(result)) << result.errorText;
    // Five tones of 5 s, five sweep steps of 2 s, a 10 s band, a 7 s walk, three tones of 5 s;
    // the commands between the steps take their time on the line besides (19 ms at most, the
    // difference the exact time counts).
    const std::int64_t programMs = 1 + 15000 + 10000 + 12500 + 7000 + 15000;
    EXPECT_GE(result.virtualMs, programMs);
    EXPECT_LE(result.virtualMs, programMs + 19);
    Bytes converging;  // channel B at f / 100 before each step
    for (double hz : {2700, 3300, 2800, 3200, 2900, 3100, 3000}) {
        const Bytes step = join({b(hz / 100), dutyB(0x80), a(hz)});
        converging.insert(converging.end(), step.begin(), step.end());
    }
    const Bytes expected = join({
        startSequence(kModel),
        programA(1),
        wave(1),
        dutyA(0x10),
        offset(0x3F),  // program a, wave, duty, offset 50
        a(1000),
        a(1500),
        a(2000),  // three tones
        b(8),
        dutyB(0x40),  // pulse 8 25
        a(2000),
        a(1750),
        a(1500),
        a(1250),
        a(1000),  // the falling sweep
        wave(0),  // sine
        a(420),
        a(430),
        a(440),
        a(450),
        a(460),   // the band around 440 Hz
        wave(1),  // square
        converging,
        holdBHigh(),  // vpulse 0 0 50
        dutyA(6),
        a(500),
        dutyA(16),
        a(2750),
        dutyA(26),
        a(5000),  // duty follows
        dutyA(0x10),
        offset(0),  // duty 50, offset +
        restingSequence(),
    });
    EXPECT_EQ(sim::hex(result.sent), sim::hex(expected));
}

TEST_F(ExamplePlays, SweepsRiseAndFallOverABackgroundTone) {
    const Bytes program = programOf("sweeps.frq");
    EXPECT_TRUE(startsWith(program, join({programA(0), wave(0), b(7.83), dutyB(0x80), offset(0x5F),
                                          a(100), a(110), a(120)})))
        << sim::hex(program);
    EXPECT_TRUE(containsInOrder(program, {join({a(190), a(200), a(200), a(175)}),
                                          join({a(125), a(100), a(10), a(20), a(30), a(40)})}));
    EXPECT_TRUE(endsWith(program, join({holdBHigh(), a(528), offset(0x7F)}))) << sim::hex(program);
}

TEST_F(ExamplePlays, ShapingWalksBandsAndDutyLine) {
    const Bytes program = programOf("shaping.frq");
    EXPECT_TRUE(startsWith(program, join({programA(1), wave(1), a(418), a(419), a(420)})))
        << sim::hex(program);
    EXPECT_TRUE(containsInOrder(
        program, {join({a(461), a(462), a(180), a(220), a(185)}), join({a(205), a(200)}),
                  join({dutyA(3), a(100), dutyA(16), a(550), dutyA(29), a(1000)})}));
    // __duty and __offset are raw; the duty line still sets the duty of 2000 Hz (clamped).
    EXPECT_TRUE(
        endsWith(program, join({dutyA(3), offset(64), dutyA(31), a(2000), offset(0), dutyA(0x10)})))
        << sim::hex(program);
}

TEST_F(ExamplePlays, GatingExactly) {
    const Bytes channelAFollows = join({dutyA(0x10), wave(1)});
    const Bytes expected = join({
        programA(1),     wave(1),
        dutyA(0x10),     b(15),
        dutyB(0x80),     a(10000),  // vgate 0.001 5 50
        b(25),           dutyB(0x80),
        a(20000),        b(45),
        dutyB(0x80),     a(40000),
        b(10),           dutyB(0x4D),
        a(5000),  // vpulse 0 10 30
        dutyB(0x80),     a(0),
        dutyA(0xFF),  // program b holds channel A high
        a(1000),         channelAFollows,
        b(100),          a(2500),
        channelAFollows, b(250),
        a(10000),        channelAFollows,
        b(1000),         a(1000),
        channelAFollows,  // vbackfreq a 0 1000 50
        b(2000),          // then exit
    });
    EXPECT_EQ(sim::hex(programOf("gating.frq")), sim::hex(expected));
}

TEST_F(ExamplePlays, LoopsCycleUntilStopped) {
    // One cycle lasts 3 x (6 x 30 + 5) + 2 x 30 = 615 s; stop in the second one.
    const Bytes program = programOf("loops.frq", 700000);
    const Bytes innerPass = join({a(100), a(200), a(300), a(100), a(200), a(300)});
    const Bytes quietBreak = join({holdBLow(), b(4), dutyB(0x80)});
    EXPECT_TRUE(startsWith(program, join({programA(1), wave(1), b(4), dutyB(0x80), innerPass,
                                          quietBreak, innerPass, quietBreak})))
        << sim::hex(program);
    // After the high block the cycle starts over and is stopped during its third tone.
    EXPECT_TRUE(
        endsWith(program, join({innerPass, quietBreak, a(1000), a(1000), a(100), a(200), a(300)})))
        << sim::hex(program);
}

}  // namespace
