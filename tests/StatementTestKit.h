#pragma once
// Shared by the statement suites: expected command bytes built from frequencies and payloads,
// the start and resting sequences of a run, and the steps a run played on channel A with their
// dwells measured on the run's virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "EngineHarness.h"
#include "SimProtocol.h"
#include "engine/Check.h"
#include "language/Parse.h"

namespace kit {

using sim::Bytes;

inline double factorA(const sim::Model& m) {
    const double crystals[] = {5000000.0, 50000000.0, 180000000.0};
    const double fullScale = m.model >= 4 ? 4294967296.0 : 536870912.0;
    return fullScale / crystals[m.crystal];
}

inline double factorB(const sim::Model& m) {
    const double clocks[] = {800000.0, 1600000.0, 16000000.0 / 11.0};
    return 16777216.0 / clocks[m.clock];
}

inline std::uint64_t tuningWord(double hz, double factor) {
    return static_cast<std::uint64_t>(hz * factor + 0.5);
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes freqA(double hz, const sim::Model& m) {
    const std::uint64_t n = tuningWord(hz, factorA(m));
    Bytes bytes = {'N'};
    if (m.model >= 4) bytes.push_back(static_cast<std::uint8_t>(n >> 24));
    bytes.push_back(static_cast<std::uint8_t>(n >> 16));
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    bytes.push_back(static_cast<std::uint8_t>(n));
    return bytes;
}

inline Bytes freqB(double hz, const sim::Model& m) {
    const std::uint64_t n = tuningWord(hz, factorB(m));
    return {'n', static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

inline Bytes dutyA(std::uint8_t value) {
    return {'C', value};
}
inline Bytes dutyB(std::uint8_t value) {
    return {'c', value};
}
inline Bytes wave(std::uint8_t value) {
    return {'w', value};
}
inline Bytes offset(std::uint8_t value) {
    return {'O', value};
}
inline Bytes resetFrame() {
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'};
}
inline Bytes holdBHigh() {
    return {'c', 1, 'n', 0, 0, 0};
}
inline Bytes holdBLow() {
    return {'c', 0, 'n', 0, 0, 0};
}

// Channel A at 50 percent: the linear byte on codes 1 to 3, the threshold byte on code 4.
inline Bytes halfDutyA(const sim::Model& m) {
    return dutyA(m.model >= 4 ? 0x40 : 0x10);
}

inline Bytes startSequence(const sim::Model& m) {
    return join(
        {resetFrame(), wave(1), freqA(0, m), halfDutyA(m), dutyB(0x80), offset(0), holdBHigh()});
}

inline Bytes restingSequence() {
    return join({resetFrame(), holdBLow(), offset(0)});
}

// The last bytes a generator received are the resting sequence.
inline bool endsWithRestingSequence(const Bytes& received) {
    const Bytes rest = restingSequence();
    return received.size() >= rest.size() &&
           std::equal(rest.begin(), rest.end(), received.end() - static_cast<long>(rest.size()));
}

// The program's own commands: the run's bytes without the start and resting sequences.
inline Bytes programPart(const Bytes& sent, const sim::Model& m) {
    const Bytes start = startSequence(m);
    const Bytes rest = restingSequence();
    if (sent.size() < start.size() + rest.size() ||
        !std::equal(start.begin(), start.end(), sent.begin()) ||
        !std::equal(rest.begin(), rest.end(), sent.end() - static_cast<long>(rest.size()))) {
        ADD_FAILURE() << "no start and resting sequence around " << sim::hex(sent);
        return {};
    }
    return Bytes(sent.begin() + static_cast<long>(start.size()),
                 sent.end() - static_cast<long>(rest.size()));
}

// Forwards every call to the harness's recorder and notes when channel A's frequency label
// changed, in the run's virtual milliseconds.
class StampingTarget : public DisplayTarget {
  public:
    struct Stamp {
        std::int64_t ms;
        std::string value;
    };

    explicit StampingTarget(DisplayTarget& forward) : forward(forward) {}
    void setLabel(Label which, const std::string& text) override {
        if (which == Label::chAFreq && clock != nullptr) {
            stamps.push_back({clock->nowMs(), RecordingTarget::valueOf(text)});
        }
        forward.setLabel(which, text);
    }
    void selectPage(int page) override { forward.selectPage(page); }
    void setSelection(long from, long to) override { forward.setSelection(from, to); }
    void setEditable(bool editable) override { forward.setEditable(editable); }

    FakeClock* clock = nullptr;
    std::vector<Stamp> stamps;

  private:
    DisplayTarget& forward;
};

struct Step {
    double hz;
    std::int64_t dwellMs;
};

struct PlayedRun {
    RunResult result;
    std::vector<Step> steps;  // channel A after the start state, in order
    std::vector<StampingTarget::Stamp> labels;
};

inline bool endsWithHz(const std::string& text) {
    return text.size() > 3 && text.compare(text.size() - 3, 3, " HZ") == 0;
}

// Runs `program` with channel A as the program channel. A step's frequency comes from the
// tuning word the generator received; its dwell is the virtual time until channel A's
// frequency label changed next (steps of 300 ms and more show their frequency).
inline PlayedRun playOnChannelA(EngineHarness& harness, const std::string& program,
                                const sim::Model& m, const EngineHarness::Setup& setup = nullptr) {
    StampingTarget stamper(harness.target());
    harness.ui().setTarget(&stamper);
    PlayedRun played;
    played.result = harness.run(program, [&](PlayControls& controls, FakeClock& clock) {
        stamper.clock = &clock;
        if (setup) setup(controls, clock);
    });
    harness.ui().setTarget(&harness.target());
    played.labels = stamper.stamps;

    std::vector<double> words;
    for (const sim::Command& c : sim::decodeAll(played.result.sent, m)) {
        if (c.kind == sim::Command::Kind::freqA) words.push_back(c.value / factorA(m));
    }
    if (!words.empty()) words.erase(words.begin());  // the start state's 0 Hz
    std::vector<std::int64_t> dwells;
    for (std::size_t i = 0; i < stamper.stamps.size(); ++i) {
        if (!endsWithHz(stamper.stamps[i].value)) continue;
        const bool hasNext = i + 1 < stamper.stamps.size();
        dwells.push_back(hasNext ? stamper.stamps[i + 1].ms - stamper.stamps[i].ms : -1);
    }
    EXPECT_EQ(words.size(), dwells.size()) << "frequencies sent and shown differ";
    for (std::size_t i = 0; i < words.size() && i < dwells.size(); ++i) {
        played.steps.push_back({words[i], dwells[i]});
    }
    return played;
}

// Compares played steps with expected ones; frequencies within half a tuning step.
inline void expectSteps(const std::vector<Step>& played, const std::vector<Step>& expected,
                        const sim::Model& m) {
    ASSERT_EQ(played.size(), expected.size());
    const double tolerance = 0.5 / factorA(m) + 1e-9;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(played[i].hz, expected[i].hz, tolerance) << "step " << i;
        EXPECT_EQ(played[i].dwellMs, expected[i].dwellMs) << "step " << i;
    }
}

// Frequencies from `from` to `to` in steps of `step`, each for `dwellMs`.
inline std::vector<Step> evenSteps(double from, double to, double step, std::int64_t dwellMs) {
    std::vector<Step> steps;
    const int count = static_cast<int>(std::lround(std::fabs(to - from) / step)) + 1;
    const double direction = to >= from ? 1 : -1;
    for (int i = 0; i < count; ++i) steps.push_back({from + direction * i * step, dwellMs});
    return steps;
}

// The error report of a failed pass as the engine words it.
inline std::string report(const std::string& fault, int line, const std::string& text) {
    return "ERROR: " + fault + "\nnear line " + std::to_string(line) + ":\n   " + text;
}

// A program whose check pass fails, the fault text and the line the report names.
struct FaultCase {
    FaultCase(std::string program, std::string fault, int line, std::string lineText)
        : program(std::move(program)),
          fault(std::move(fault)),
          line(line),
          lineText(std::move(lineText)) {}
    // A one-line program: the report names line 1 and shows the program itself.
    FaultCase(const std::string& program, std::string fault)
        : FaultCase(program, std::move(fault), 1, program) {}

    std::string program;
    std::string fault;
    int line;
    std::string lineText;
};

inline void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.fault << " at " << c.line << ": " << c.lineText;
}

// The fixture of the suites' fault tables; each suite names it with `using`.
class CheckPassFaults : public ::testing::TestWithParam<FaultCase> {};

// A run whose error label shows no report (a clean run leaves it blank).
inline bool reportedNoFault(const RunResult& result) {
    return result.errorText.find("ERROR") == std::string::npos;
}

// The check pass alone, with the limits assumed without a generator (channel A up to
// 72 MHz, channel B up to 50 kHz).
struct CheckPass {
    explicit CheckPass(const std::string& text)
        : program(parseProgram(text)),
          result(checkProgram(program, GeneratorModel::widest())),
          passed(result.passed) {}
    std::string errorText() const { return result.fault.report; }
    // What the check leaves for the run pass.
    const PlayState& state() const { return result.carried; }

    Program program;
    CheckResult result;
    bool passed = false;
};

inline void expectCheckFault(const FaultCase& c) {
    CheckPass check(c.program);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.errorText(), report(c.fault, c.line, c.lineText));
}

}  // namespace kit
