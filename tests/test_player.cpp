// The run of a program, seen from its events and its commands: program in, events out, on a
// generator that records and a clock whose waits pass at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventLog.h"
#include "FakeClock.h"
#include "engine/Engine.h"
#include "engine/StartPoint.h"
#include "generator/RecordingPort.h"
#include "timeline/LoopWithoutTime.h"

namespace {

using Lines = std::vector<std::string>;

struct PlayedRun {
    EventLog events;
    FakeClock clock;
    RecordingPort port{GeneratorModel(), clock};
    Engine engine{port, "", events, clock};

    explicit PlayedRun(const std::string& program) : engine(port, program, events, clock) {
        clock.setLimitUs(std::int64_t{48} * 3600 * 1000000);
    }
    // Runs it, with `setup` first (to schedule control changes on the clock).
    void run() { engine.run(); }
    PlayControls& controls() { return engine.controls(); }
};

TEST(Player, TellsEachStepWithItsLineChannelFrequencyDwellAndProgramTime) {
    PlayedRun run("dwell 0.5\n1000\ncdwell 100\n200\nprogram b\ndwell 1\n300 pause 2\n400\n");
    run.run();
    EXPECT_EQ(
        run.events.of("step"),
        (Lines{"step line 0 A 0 Hz 1 ms at 0",  // start sequence
               "step line 2 A 1000 Hz 500 ms at 0", "step line 4 A 200 Hz 500 ms at 500",
               "step line 7 B 300 Hz 1000 ms at 1000", "step line 8 B 400 Hz 1000 ms at 4000"}));
    EXPECT_EQ(run.events.of("pause"), Lines{"pause line 7 2000 ms at 2000"});
    EXPECT_EQ(run.events.of("end"), Lines{"end finished at 5000"});
    EXPECT_EQ(run.engine.endReason(), EndReason::finished);
}

// After a jump, the rest of the line plays with the label's line marked.
TEST(Player, AJumpMarksTheLabelsLineForTheRestOfItsLine) {
    PlayedRun run("dwell 1\nlabel x\nrepeat 2\ngoto y 100\nlabel y\nend repeat\n");
    run.run();
    EXPECT_EQ(run.events.of("step"),
              (Lines{"step line 0 A 0 Hz 1 ms at 0", "step line 5 A 100 Hz 1000 ms at 0",
                     "step line 5 A 100 Hz 1000 ms at 1000"}));
}

TEST(Player, FrequenciesBeyondTheLimitArePassedOverNotPlayed) {
    PlayedRun run("dwell 1\nprogram b\nconverge 10 5\n49995\n");
    run.run();
    // The start, 49985, 49990, 50000 and 49995 itself; 50005 is beyond channel B.
    EXPECT_EQ(run.events.of("step").size(), 5u);
    EXPECT_EQ(run.events.of("passed over"), Lines{"passed over line 4 50005 Hz"});
}

TEST(Player, EveryEndTellsItsReason) {
    struct Case {
        std::string program;
        EndReason reason;
        std::string end;
    };
    const Case cases[] = {
        {"dwell 1\n100\n200", EndReason::finished, "end finished at 2000"},
        {"dwell 1\n100\nexit\n200", EndReason::finished, "end finished at 1000"},
        {"dwell 1\n100\ngoto nowhere\n200", EndReason::fault, "end fault at 1000"},
        {"dwell 1\n100\nfoo", EndReason::fault, "end fault at 0"},
    };
    for (const Case& c : cases) {
        PlayedRun run(c.program);
        run.run();
        EXPECT_EQ(run.engine.endReason(), c.reason) << c.program;
        EXPECT_EQ(run.events.of("end"), Lines{c.end}) << c.program;
    }
    PlayedRun stopped("dwell 10\n100\n200");
    stopped.clock.at(5001, [&] { stopped.controls().stop(); });
    stopped.run();
    EXPECT_EQ(stopped.engine.endReason(), EndReason::stopped);
    EXPECT_EQ(stopped.events.of("end"), Lines{"end stopped at 5000"});
}

TEST(Player, ARunFaultNamesItsLineAndEndsTheRun) {
    // The check reads 60000 on channel A; the jump plays it on channel B.
    PlayedRun run("dwell 1\nlabel x\n60000\nprogram b\ngoto x\n");
    run.run();
    EXPECT_EQ(run.events.of("fault"), Lines{"fault line 3 Frequency out of range"});
    EXPECT_EQ(run.events.of("end"), Lines{"end fault at 1000"});
}

// Skip moves program time on to the next step.
TEST(Player, SkipMovesProgramTimeToTheNextStep) {
    PlayedRun run("dwell 30\n100\n200\n");
    run.clock.at(3001, [&] { run.controls().setSkip(true); });
    run.run();
    EXPECT_TRUE(run.events.has("skipped at 3000"));
    EXPECT_TRUE(run.events.has("step line 3 A 200 Hz 30000 ms at 30000"));
    EXPECT_EQ(run.events.of("end"), Lines{"end finished at 60000"});
    EXPECT_EQ(run.clock.nowMs(), 33001);
}

// Pause stops program time; Hold keeps a step on after its dwell without counting it.
TEST(Player, PauseAndHoldStopProgramTime) {
    PlayedRun run("dwell 10\n100\n200\n");
    run.clock.at(1001, [&] { run.controls().setPause(true); });
    run.clock.at(5001, [&] { run.controls().setPause(false); });
    run.clock.at(15001, [&] { run.controls().setHold(true); });
    run.clock.at(30001, [&] { run.controls().setHold(false); });
    run.run();
    EXPECT_TRUE(run.events.has("paused at 1000"));
    EXPECT_TRUE(run.events.has("resumed at 1000"));
    EXPECT_TRUE(run.events.has("held at 11000"));  // 15 s on the wall, 4 s of it paused
    EXPECT_TRUE(run.events.has("released at 20000"));
    EXPECT_TRUE(run.events.has("step line 3 A 200 Hz 10000 ms at 10000"));
    EXPECT_EQ(run.events.of("end"), Lines{"end finished at 20000"});
}

TEST(Player, SendsTheStartSequenceTheProgramAndTheRestingSequence) {
    FakeClock clock;
    RecordingPort port(GeneratorModel{1, 1, 0}, clock);
    EventLog events;
    Engine engine(port, "dwell 1\n1000\n", events, clock);
    port.startLog(100);
    engine.run();
    std::string letters;
    for (const RecordedCommand& command : port.log()) letters += command.letter;
    EXPECT_EQ(letters, "RwNCcOcnNRcnO");
    EXPECT_EQ(port.log()[8].value, 10737u);  // 1000 Hz on a 50 MHz crystal, 2^29 full scale
}

}  // namespace

namespace {

// The offset bytes a run sent, each with the percentage it was asked as ("63 as 50%").
struct OffsetsSent : RunEvents {
    void offsetSent(std::uint8_t byte, std::optional<double> percent) override {
        std::string text = std::to_string(byte);
        if (percent) text += " as " + std::to_string(static_cast<int>(*percent)) + "%";
        seen.push_back(text);
    }
    Lines seen;
};

}  // namespace

TEST(Player, TellsEachOffsetTheGeneratorReceived) {
    FakeClock clock;
    RecordingPort port{GeneratorModel(), clock};
    OffsetsSent offsets;
    Engine engine(port, "offset 50\n1000\n__offset 100\n2000\n", offsets, clock);
    engine.run();
    // The start's and the resting sequence's raw 0 around the program's own.
    EXPECT_EQ(offsets.seen, (Lines{"0", "63 as 50%", "100", "0"}));
}

// A run started further on tells the offset the restored generator holds, as it was asked.
TEST(Player, TellsTheOffsetARunStartedFurtherOnRestored) {
    const std::string program = "offset 50\n1000\n__offset 100\n2000\n";
    const struct {
        std::uint32_t line;
        Lines seen;
    } cases[] = {
        {2, {"63 as 50%", "100", "0"}},
        {4, {"100", "0"}},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        RecordingPort port{GeneratorModel(), clock};
        OffsetsSent offsets;
        Engine engine(port, program, offsets, clock);
        engine.setStartCheck(checkBeforeRun);
        engine.setStartPoint(StartPoint::fromLine(c.line));
        engine.run();
        EXPECT_TRUE(engine.reachedStart()) << "line " << c.line;
        EXPECT_EQ(offsets.seen, c.seen) << "from line " << c.line;
    }
}
