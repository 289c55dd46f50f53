/*
 * Plays whole programs against the simulated generator and compares the bytes it received, the
 * labels, the marked lines and the time taken. A run sends a start sequence, the program's
 * commands and a resting sequence, and the tests either compare all of it or cut out the middle
 * part. Most play on a virtual clock, so a dwell of minutes costs no real time, and a stop can be
 * set for an exact moment. The tests at the end use the system clock and a real thread, with wide
 * time bounds. A program that fails its check sends nothing at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EngineHarness.h"
#include "OfflineEngine.h"
#include "engine/RunControls.h"

namespace {

using Label = DisplayTarget::Label;

// Opens both the start and the resting sequence. It must stay above kResting, whose initial value
// is built from it.
const std::string kReset = "00 00 00 00 00 00 00 00 00 00 74";

// Empty parts are skipped, so that they leave no doubled blank in a text compared byte for byte.
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

// Start sequence: reset, square wave, channel A at 0 Hz, 50 % on both, offset 0, B held high.
std::string startSequence(const std::string& zeroWordA, const std::string& halfDutyA) {
    // The width of channel A's word and the byte for half duty depend on the model, so the caller
    // gives them. The last part holds channel B high with duty 1 and word 0.
    return join({kReset, "77 01", "4E " + zeroWordA, "43 " + halfDutyA, "63 80", "4F 00",
                 "63 01 6E 00 00 00"});
}

const std::string kResting = join({kReset, "63 00 6E 00 00 00", "4F 00"});

// What differs between models: the start sequence and the command for 1000 Hz. With a 50 MHz
// crystal, 1000 x 2^29 / 50000000 is 10737.4, sent as 00 29 F1; with 180 MHz and a 32-bit word,
// 1000 x 2^32 / 180000000 is 23860.9, sent as 00 00 5D 35.
struct ModelCase {
    const char* name;
    sim::Model generator;
    std::string start;
    std::string tone1000;
};

class WholeRun : public ::testing::TestWithParam<ModelCase> {};

TEST_P(WholeRun, SendsStartProgramAndRestingSequences) {
    EngineHarness harness(GetParam().generator);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run("dwell 1\n1000\n");
    // The comparison covers every byte sent, so an extra command between the three parts fails as
    // well as a lost one.
    EXPECT_EQ(sim::hex(result.sent), join({GetParam().start, GetParam().tone1000, kResting}));
    EXPECT_FALSE(result.runningAfter);
    EXPECT_EQ(result.errorText, " ");
}

INSTANTIATE_TEST_SUITE_P(
    Models, WholeRun,
    ::testing::Values(
        ModelCase{"model1Crystal1", {1, 1, 0}, startSequence("00 00 00", "10"), "4E 00 29 F1"},
        ModelCase{"model2Crystal0", {2, 0, 1}, startSequence("00 00 00", "10"), "4E 01 A3 6E"},
        ModelCase{"model3Crystal2", {3, 2, 2}, startSequence("00 00 00", "10"), "4E 00 0B A7"},
        ModelCase{
            "model4Crystal2", {4, 2, 0}, startSequence("00 00 00 00", "40"), "4E 00 00 5D 35"}),
    [](const auto& info) { return std::string(info.param.name); });

// One harness per test, with model 1 and crystal 1; the expected bytes below hold for that model
// only. Several runs within a test share the harness.
struct RunTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(harness.started()) << harness.startError(); }
    // The program's own commands: what lies between the start and the resting sequences.
    std::string programPart(const RunResult& result) {
        std::string text = sim::hex(result.sent);
        const std::string start = startSequence("00 00 00", "10");
        // On a mismatch the marker and all the bytes are returned, so the failed comparison shows
        // what was really sent.
        if (text.rfind(start, 0) != 0 || text.size() < start.size() + kResting.size())
            return "<no run>: " + text;
        if (text.compare(text.size() - kResting.size(), kResting.size(), kResting) != 0)
            return "<no rest>: " + text;
        // What is left still has the blank that joined it to the start and the one before the
        // rest.
        text = text.substr(start.size(), text.size() - start.size() - kResting.size());
        // For a program without commands a single blank is left. Position 1 is then the end of the
        // text, so substr gives "" although the count wraps round.
        return text.empty() ? text : text.substr(1, text.size() - 2);
    }
    EngineHarness harness{sim::Model{1, 1, 0}};
};

TEST_F(RunTest, EmptyProgramSendsOnlyStartAndRest) {
    const RunResult result = harness.run("");
    EXPECT_EQ(programPart(result), "");
    EXPECT_EQ(harness.target().lastValue(Label::status), "stopped");
}

TEST_F(RunTest, FaultyProgramSendsNothingAndReportsTheLine) {
    // The check comes before the first byte, so the two good lines are not played either. The
    // report shows the line in lower case without its comment, but keeps the two blanks before it.
    const RunResult result = harness.run("dwell 1\n1000\nBogus 12  # here\n");
    EXPECT_EQ(sim::hex(result.sent), "");
    EXPECT_EQ(result.errorText, "ERROR: bogus\nnear line 3:\n   bogus 12  ");
    EXPECT_EQ(harness.target().pages().back(), DisplayTarget::errorPage);
    EXPECT_FALSE(result.runningAfter);
    EXPECT_EQ(harness.target().lastEditable(), 1);
}

TEST_F(RunTest, MoreThanTenThousandLinesAreRefused) {
    std::string program;
    // One line over the limit. The report names that line, number 10001, and shows no text for it.
    for (int i = 0; i < 10001; ++i) program += "1000\n";
    const RunResult result = harness.run(program);
    EXPECT_EQ(sim::hex(result.sent), "");
    EXPECT_EQ(result.errorText, "ERROR: program:more than 10000 lines\nnear line 10001:\n   ");
}

TEST_F(RunTest, PlaysEachStatementOfTheLine) {
    const RunResult result = harness.run("dwell 1\n1000,2000 , 3000");
    // Each word is worked out from its own frequency: 2000 Hz gives 21474.8, sent as 53 E3
    // (21475), not twice the rounded 10737.
    EXPECT_EQ(programPart(result), "4E 00 29 F1 4E 00 53 E3 4E 00 7D D4");
}

TEST_F(RunTest, FrequencyBeforeTheFirstDwellUsesTheLastDwell) {
    // The check pass has already read the whole program and leaves its last dwell for the run:
    // 2000 ms, plus 1 ms for the start. Without a dwell statement the default of 180 s holds.
    EXPECT_EQ(harness.run("1000\ndwell 2").virtualMs, 2001);
    EXPECT_EQ(harness.run("1000").virtualMs, 180001);
}

TEST_F(RunTest, ExitEndsTheRunPass) {
    const RunResult result = harness.run("dwell 1\n1000\nexit\n2000");
    // The resting sequence follows exit too, or programPart would return its marker.
    EXPECT_EQ(programPart(result), "4E 00 29 F1");
}

TEST_F(RunTest, StopEndsTheWaitAndStillSendsTheRestingState) {
    const RunResult result =
        harness.run("dwell 60\n1000\n2000", [](PlayControls& engine, FakeClock& clock) {
            clock.at(1000, [&engine] { engine.stop(); });
        });
    EXPECT_EQ(programPart(result), "4E 00 29 F1");
    // The stop comes at 1000 ms of a 60 s dwell; the few milliseconds left over are for ending the
    // run.
    EXPECT_LE(result.virtualMs, 1005);
    EXPECT_EQ(harness.target().lastValue(Label::status), "stopped");
    EXPECT_EQ(harness.target().lastValue(Label::chAFreq), "");
    EXPECT_EQ(harness.target().lastValue(Label::chBFreq), "");
}

TEST_F(RunTest, ShowsRunningThenStopped) {
    harness.run("dwell 1\n1000");
    const std::vector<std::string> status = harness.target().allValues(Label::status);
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[status.size() - 2], "running");
    EXPECT_EQ(status.back(), "stopped");
}

TEST_F(RunTest, PrintShowsTheRestOfTheLine) {
    harness.run("print  Hi, there 1000");
    const std::vector<std::string> status = harness.target().allValues(Label::status);
    // One blank after print is dropped and the second kept. The comma and the number stay part of
    // the text, which is in lower case.
    EXPECT_NE(std::find(status.begin(), status.end(), " hi, there 1000"), status.end());
}

TEST_F(RunTest, WaveAndProgramStatementsSendTheirCommands) {
    // Sine is wave 0 and square is wave 1, as in the start sequence.
    EXPECT_EQ(programPart(harness.run("wave a sine")), "77 00");
    const std::vector<std::string> waves = harness.target().allValues(Label::chAWave);
    EXPECT_NE(std::find(waves.begin(), waves.end(), "sine"), waves.end());
    // Program channel B: 50 % duty, channel A held high, then 440 Hz on B.
    EXPECT_EQ(programPart(harness.run("dwell 1\nprogram b\n440")),
              "63 80 4E 00 00 00 43 FF 6E 00 24 0B");
    // Back to A: duty, B held high, the wave of the check pass.
    EXPECT_EQ(programPart(harness.run("program a")), "43 10 63 01 6E 00 00 00 77 01");
}

TEST_F(RunTest, PauseStatementSilencesChannelBForItsTime) {
    const RunResult result = harness.run("pause 2.5");
    EXPECT_EQ(programPart(result), "63 00 6E 00 00 00 63 01 6E 00 00 00");
    // The start's 1 ms and the pause's 2.5 s, which count from the moment the commands that
    // silence channel B begin to go out: on this line, which takes no time, the 1.04 ms of
    // channel B's duty before its frequency come off the wait.
    EXPECT_GE(result.virtualMs, 2499);
    // The sum is 1 + 2500 - 1.04 = 2499.96 ms, which either bound meets when taken as whole
    // milliseconds.
    EXPECT_LE(result.virtualMs, 2500);
}

TEST_F(RunTest, PauseStatementBlanksTheFrequencyFromHalfASecond) {
    struct Case {
        const char* program;
        long blanks;  // the resting state blanks channel A once in every run
    };
    for (const Case& c : {Case{"pause 0.5", 2}, Case{"pause 0.499", 1}}) {
        // The recorded labels start afresh with each run: the second case counts one blank,
        // although the first has already made two.
        harness.run(c.program);
        const std::vector<std::string> freqA = harness.target().allValues(Label::chAFreq);
        EXPECT_EQ(std::count(freqA.begin(), freqA.end(), ""), c.blanks) << c.program;
        EXPECT_EQ(harness.target().allValues(Label::status),
                  (std::vector<std::string>{"running", "running", "stopped"}))
            << c.program;
    }
}

TEST_F(RunTest, ExitLeavesTheDisplayWhileTheEndOfTheProgramClearsIt) {
    // The two programs differ only in exit. Without it the label ends as a single blank.
    harness.run("dwell 1\nduty 30\n1000\nexit");
    EXPECT_EQ(harness.target().lastValue(Label::chADuty), "30.0");
    harness.run("dwell 1\nduty 30\n1000");
    EXPECT_EQ(harness.target().lastValue(Label::chADuty), " ");
}

TEST_F(RunTest, HighlightsThePlayedLine) {
    // Half a second is long enough for a line to be marked; shorter fast steps would leave no
    // selection.
    harness.run("dwell 0.5\n1000\n2000");
    const auto selections = harness.target().selections();
    EXPECT_NE(std::find(selections.begin(), selections.end(), std::make_pair(10L, 14L)),
              selections.end());
    // The last line has no line break, and its mark reaches 500 characters from its start, past
    // the end of the text.
    EXPECT_NE(std::find(selections.begin(), selections.end(), std::make_pair(15L, 515L)),
              selections.end());
    // The empty selection at the start takes the mark away when the run ends.
    EXPECT_EQ(selections.back(), std::make_pair(0L, 0L));
}

TEST(RunWithoutWindowFlag, NullRunFlagIsAccepted) {
    OfflineEngine rig("dwell 1\n1000");
    // The run plays on the calling thread, so its end state can be read as soon as it returns.
    rig.engine().run();
    EXPECT_TRUE(rig.engine().controls().stopped());
    EXPECT_EQ(rig.target().lastEditable(), 1);
}

TEST(RealClock, ShortStepsKeepToTheProgramClock) {
    EngineHarness harness(sim::Model{1, 1, 0});
    ASSERT_TRUE(harness.started()) << harness.startError();
    std::string program = "dwell 0.005\n";
    for (int i = 0; i < 100; ++i) program += "1000\n";
    const auto begin = std::chrono::steady_clock::now();
    harness.runWithSystemClock(program);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // A hundred steps of 5 ms: a run that skipped its waits would end sooner.
    EXPECT_GE(seconds, 0.5);
    EXPECT_LT(seconds, 10.0);  // only catches a hang; timing is the benchmarks' business
}

TEST(RealClock, StopDuringALongDwellEndsTheThreadPromptly) {
    EngineHarness harness(sim::Model{1, 1, 0});
    ASSERT_TRUE(harness.started()) << harness.startError();
    RunControls controls;
    // The run gets its own thread, which leaves this one free to press Stop. A dwell of 60 s is
    // far longer than the waits below, so only the stop can end it in time.
    ASSERT_TRUE(launchOn(controls, harness.link(), "dwell 60\n1000", harness.ui()));

    // Wait for the tone of the program, then press Stop as the window would.
    ASSERT_TRUE(harness.generator().waitForBytes(40, 5000));
    const auto stopAt = std::chrono::steady_clock::now();
    controls.stop();
    // The bounded wait makes a thread that never ends fail the test instead of hanging it.
    ASSERT_TRUE(controls.waitForEnd(10000));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopAt).count();
    EXPECT_FALSE(controls.engineActive());
    EXPECT_FALSE(controls.isRunning());
    EXPECT_LT(seconds, 2.0);  // only catches a wait that ignores Stop; timing is the benchmarks'
}

}  // namespace
