// The generator operations of a run, seen from outside: a program in, the commands the
// generator receives and the labels shown out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "PlayerRig.h"
#include "generator/GeneratorProtocol.h"

namespace {

using Label = DisplayTarget::Label;

// Commands as "letter value" texts, e.g. "N 10737".
std::vector<std::string> texts(const std::vector<RecordedCommand>& commands) {
    std::vector<std::string> out;
    for (const RecordedCommand& c : commands)
        out.push_back(std::string(1, c.letter) + " " + std::to_string(c.value));
    return out;
}

// Plays the program on a fresh rig and returns what it sent between start and rest. The resting
// sequence is cut off by count, not by content, so the program has to run to its end; a list
// shorter than four comes back whole.
std::vector<std::string> programCommands(const std::string& program,
                                         const GeneratorModel& model = GeneratorModel{1, 1, 0}) {
    PlayerRig rig(model);
    rig.run(program);
    std::vector<std::string> all = texts(rig.programCommands());
    // Without the resting sequence (reset, channel B low, full offset).
    if (all.size() >= 4) all.resize(all.size() - 4);
    return all;
}

const GeneratorModel narrow{1, 1, 0};  // 50 MHz crystal, 24-bit words
const GeneratorModel wide{4, 2, 2};    // 180 MHz crystal, 32-bit words

// The expected words come from the protocol functions themselves, so these tests pin down which
// frequency is sent and in what order, not the arithmetic of the word.
std::string wordA(double hz, const GeneratorModel& m = narrow) {
    return std::to_string(protocol::wordA(hz, m));
}
std::string wordB(double hz, const GeneratorModel& m = narrow) {
    return std::to_string(protocol::wordB(hz, m));
}

TEST(GeneratorOperations, BackgroundFrequencyOnASetsFrequencyDutyAndWave) {
    PlayerRig rig(narrow);
    rig.run("program b\nwave a sine\nbackfreq a 1000 30\n");
    const std::vector<std::string> sent = texts(rig.programCommands());
    // program b: duty 50 on B, A held high (models 1 to 3: word 0, duty 0xFF); then the wave.
    const std::vector<std::string> expected = {"c 128", "N 0", "C 255", "w 0", "N " + wordA(1000),
                                               "C 10",  "w 0"};
    // Seven commands must exist before begin() + 7 is formed. The resting sequence follows them,
    // so the whole list would not compare equal.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 7), expected);
    // The resting state blanks the label at the end, so the value shown during the run has to be
    // looked for among all values, not read from the last one.
    EXPECT_EQ(RecordingTarget::valueOf(rig.target.allLabels(Label::chAFreq).back()), "");
    EXPECT_TRUE(rig.target.allValues(Label::chAFreq).size() >= 2);
    const std::vector<std::string> freqs = rig.target.allValues(Label::chAFreq);
    EXPECT_NE(std::find(freqs.begin(), freqs.end(), "1000.00 HZ"), freqs.end());
    const std::vector<std::string> duties = rig.target.allValues(Label::chADuty);
    EXPECT_NE(std::find(duties.begin(), duties.end(), "30.0"), duties.end());
}

// Rounding to two decimals would show 1234.57. The word sent is still worked out from the full
// 1234.567, and 40 % of 256 is 102.4, sent as 102.
TEST(GeneratorOperations, ChannelBFrequencyTextIsCutNotRounded) {
    PlayerRig rig(narrow);
    rig.run("pulse 1234.567 40\n");
    const std::vector<std::string> sent = texts(rig.programCommands());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "n " + wordB(1234.567));
    EXPECT_EQ(sent[1], "c 102");
    const std::vector<std::string> freqs = rig.target.allValues(Label::chBFreq);
    EXPECT_NE(std::find(freqs.begin(), freqs.end(), "1234.56 HZ"), freqs.end());
}

TEST(GeneratorOperations, ZeroHertzHoldsAChannelHigh) {
    // Zero hertz overrides the duty asked for: 50 % would be 128, but the channel gets duty 1 with
    // word 0. On the wide model the three commands for channel A appear twice, first from program
    // b and then from backfreq.
    EXPECT_EQ(programCommands("pulse 0 50\n"), (std::vector<std::string>{"c 1", "n 0"}));
    // Channel A on a wide model: square wave, duty byte 0 and the fixed word.
    EXPECT_EQ(programCommands("program b\nbackfreq a 0 50\n", wide),
              (std::vector<std::string>{"c 128", "w 1", "C 0", "N 1288490189", "w 1", "C 0",
                                        "N 1288490189"}));
}

TEST(GeneratorOperations, AWideModelShowsFiftyMegahertzInFull) {
    PlayerRig rig(wide);
    rig.run("program b\nbackfreq a 50000000 50\n");
    const std::vector<std::string> freqs = rig.target.allValues(Label::chAFreq);
    EXPECT_NE(std::find(freqs.begin(), freqs.end(), "50000000.00 HZ"), freqs.end());
}

// The duty byte is a share of 256 held between 1 and 254: 37.5 % gives 96, while 0 % and 100 %
// stop at the two ends. The label keeps the percentage as written in the program.
TEST(GeneratorOperations, ChannelBDutyIsKeptInRangeAndShownAsAskedFor) {
    struct Case {
        const char* program;
        const char* duty;
        const char* shown;
    };
    const Case cases[] = {{"pulse 100 0", "c 1", "0.0"},
                          {"pulse 100 100", "c 254", "100.0"},
                          {"pulse 100 37.5", "c 96", "37.5"}};
    for (const Case& c : cases) {
        // A new rig for each case keeps the labels of an earlier case out of the search.
        PlayerRig rig(narrow);
        rig.run(c.program);
        const std::vector<std::string> sent = texts(rig.programCommands());
        ASSERT_GE(sent.size(), 2u) << c.program;
        EXPECT_EQ(sent[1], c.duty) << c.program;
        const std::vector<std::string> duties = rig.target.allValues(Label::chBDuty);
        EXPECT_NE(std::find(duties.begin(), duties.end(), c.shown), duties.end()) << c.program;
    }
}

// After a pause statement channel B comes back as it was set: a frequency, or held high.
TEST(GeneratorOperations, ChannelBComesBackAfterAPauseAsItWasSet) {
    // The pause sends duty 0 and word 0, then the frequency and its duty return in the order in
    // which pulse sent them.
    EXPECT_EQ(programCommands("pulse 100 50\npause 0.001\n"),
              (std::vector<std::string>{"n " + wordB(100), "c 128", "c 0", "n 0", "n " + wordB(100),
                                        "c 128"}));
    // A channel held high has no frequency to bring back, so duty 1 and word 0 follow the silence.
    EXPECT_EQ(programCommands("pulse 100 50\npulse 0 50\npause 0.001\n"),
              (std::vector<std::string>{"n " + wordB(100), "c 128", "c 1", "n 0", "c 0", "n 0",
                                        "c 1", "n 0"}));
    // With program b the frequency line sends only the word, as the duty went out with the program
    // statement. Coming back from the pause needs both.
    EXPECT_EQ(programCommands("program b\ndwell 1\n1000\npause 0.001\n"),
              (std::vector<std::string>{"c 128", "N 0", "C 255", "n " + wordB(1000), "c 0", "n 0",
                                        "n " + wordB(1000), "c 128"}));
}

TEST(GeneratorOperations, TheGateChannelFollowsBeforeTheProgramChannel) {
    // Channel B gets 2 x 1000 + 10 = 2010 Hz, and 30 % of 256 is 76.8, sent as 77. Both go out
    // before the word of channel A.
    EXPECT_EQ(programCommands("dwell 1\nvgate 2 10 30\n1000\n"),
              (std::vector<std::string>{"n " + wordB(2010), "c 77", "N " + wordA(1000)}));
}

TEST(GeneratorOperations, StepsBelow300MsAreFastSteppingWithoutAMarkedLine) {
    PlayerRig rig(narrow);
    rig.run("dwell 0.2\n1000\n2000\n");
    const std::vector<std::string> freqs = rig.target.allValues(Label::chAFreq);
    // Two fast steps share one "fast changing" text: it is not written again for the second
    // frequency.
    EXPECT_EQ(std::count(freqs.begin(), freqs.end(), "fast changing"), 1);
    // An empty selection marks nothing, so equal ends mean that no line was highlighted.
    for (const auto& [from, to] : rig.target.selections()) EXPECT_EQ(from, to);

    PlayerRig slow(narrow);
    slow.run("dwell 0.3\n1000\n2000\n");
    // Exactly 300 ms already counts as slow. The first line takes 10 characters with its line
    // break, so the marked 1000 covers positions 10 to 14.
    EXPECT_EQ(slow.target.selections().front(), std::make_pair(10L, 14L));
}

TEST(GeneratorOperations, CdwellCountsPeriodsOfTheFrequency) {
    PlayerRig rig(narrow);
    rig.run("cdwell 10\n100\n3\n");
    EXPECT_EQ(rig.log.of("step"), (std::vector<std::string>{"step line 0 A 0 Hz 1 ms at 0",
                                                            "step line 2 A 100 Hz 100 ms at 0",
                                                            "step line 3 A 3 Hz 3333 ms at 100"}));
}

TEST(GeneratorOperations, AStoppedRunSendsOnlyTheRestingSequenceAfterItsWait) {
    PlayerRig rig(narrow);
    rig.run("dwell 10\n1000\n2000\n3000\n", [](PlayControls& controls, FakeClock& clock) {
        clock.at(5000, [&controls] { controls.stop(); });
    });
    // The first eight letters are the start sequence, the single N after them is 1000 Hz, and RcnO
    // is the rest. Stopped at 5 s within a dwell of 10 s, the run never sends 2000 or 3000.
    EXPECT_EQ(rig.letters(), "RwNCcOcnNRcnO");
}

// The model comes from the identification: the word's width and the channel's limit.
TEST(GeneratorOperations, TheIdentifiedModelSetsWordsAndLimits) {
    for (const sim::Model model : {sim::Model{1, 0, 0}, sim::Model{4, 2, 2}}) {
        EngineHarness harness(model);
        ASSERT_TRUE(harness.started()) << harness.startError();
        const RunResult result = harness.run("dwell 1\n150000\n160000\n");
        const bool wide = model.model == 4;
        // The same program is refused on model 1 and accepted on model 4, so the limit must come
        // from the identified model.
        EXPECT_EQ(result.errorText.find("Frequency out of range") != std::string::npos, !wide);
        if (wide) {
            const GeneratorModel generator{model.model, model.crystal, model.clock};
            // The 32-bit word makes five bytes with its letter. They are searched for as one
            // unbroken run, so a shorter word would not match.
            const std::vector<std::uint8_t> word = protocol::encode(
                {GeneratorCommand::Kind::frequencyA, protocol::wordA(150000, generator)},
                generator);
            ASSERT_EQ(word.size(), 5u);
            EXPECT_NE(std::search(result.sent.begin(), result.sent.end(), word.begin(), word.end()),
                      result.sent.end());
        }
    }
}

// Without an answer the run plays on with the widest model's limits, to a closed link.
TEST(GeneratorOperations, ASilentGeneratorLeavesTheWidestModel) {
    // The simulated model is 1, but true keeps it silent. A frequency of 1 MHz then passes, though
    // model 1 with this crystal refuses the far lower ones of the test above once it is
    // identified.
    EngineHarness harness(sim::Model{1, 0, 0}, true);
    ASSERT_TRUE(harness.started()) << harness.startError();
    const RunResult result = harness.run("dwell 1\n1000000\n");
    // A single blank in the error label means that no fault was reported.
    EXPECT_EQ(result.errorText, " ");
    EXPECT_NE(std::find(result.events.begin(), result.events.end(), "end finished at 1000"),
              result.events.end());
}

}  // namespace
