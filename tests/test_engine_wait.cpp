#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PlayerRig.h"

namespace {

using Label = DisplayTarget::Label;

std::string timeLabel(const std::string& total, const std::string& remaining) {
    std::string column = total;
    column.resize(12, ' ');
    return "Time       total: " + column + " remaining: " + remaining;
}

// Remaining-time texts of every time display so far.
std::vector<std::string> remainingShown(RecordingTarget& target) {
    std::vector<std::string> remaining;
    for (const std::string& text : target.allLabels(Label::timeDisplay)) {
        remaining.push_back(text.substr(text.find("remaining: ") + 11));
    }
    return remaining;
}

TEST(Wakeup, NotifyEndsAWaitFromAnotherThread) {
    Wakeup wake;
    const auto begin = std::chrono::steady_clock::now();
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wake.notify();
    });
    EXPECT_TRUE(wake.waitFor(std::int64_t{30} * 1000000));
    notifier.join();
    // Far below the 30 s asked for: only the notice can have ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_FALSE(wake.waitFor(0)) << "a notice is used up by the wait it ended";
}

TEST(Wakeup, NoticeGivenBeforeTheWaitIsNotLost) {
    Wakeup wake;
    wake.notify();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(wake.waitFor(std::int64_t{30} * 1000000));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

// The program's waits: their length, Stop, Pause, Hold and Skip, and the program clock kept over
// consecutive waits.

TEST(Wait, AStepWaitsItsDwellOnTheClock) {
    PlayerRig rig;
    rig.run("dwell 0.1\n1000\n2000\n");
    EXPECT_EQ(rig.nowMs(), 201);  // the start sequence's 1 ms, then two steps
}

// The Time label is the views' (TimeLabel); the player only blanks it before and after a run.
TEST(Wait, ThePlayerShowsNoTimeOfItsOwn) {
    PlayerRig rig;
    rig.run("dwell 12\n1000\n");
    EXPECT_EQ(remainingShown(rig.target), (std::vector<std::string>{" ", " ", " "}));
    EXPECT_EQ(rig.target.allLabels(Label::timeDisplay).back(), timeLabel(" ", " "));
}

TEST(Wait, HoldKeepsTheStepOnAndSkipEndsIt) {
    PlayerRig rig;
    rig.run("dwell 6\n1000\n2000\n", [](PlayControls& controls, FakeClock& clock) {
        clock.at(2000, [&controls] { controls.setHold(true); });
        clock.at(40000, [&controls] {
            controls.setHold(false);
            controls.setSkip(true);
        });
    });
    EXPECT_TRUE(rig.log.has("held at 1999"));
    EXPECT_TRUE(rig.log.has("skipped at 6000"));
    EXPECT_TRUE(rig.log.has("step line 3 A 2000 Hz 6000 ms at 6000"));
    EXPECT_EQ(rig.nowMs(), 46000);
    const std::vector<std::string> status = rig.target.allValues(Label::status);
    EXPECT_NE(std::find(status.begin(), status.end(), "Hold"), status.end());
}

TEST(Wait, StopEndsTheWaitAtOnce) {
    PlayerRig rig;
    rig.run("dwell 60\n1000\n", [](PlayControls& controls, FakeClock& clock) {
        clock.at(3000, [&controls] { controls.stop(); });
    });
    EXPECT_EQ(rig.nowMs(), 3000);
    EXPECT_EQ(rig.log.of("end"), std::vector<std::string>{"end stopped at 2999"});
}

TEST(Wait, PauseSilencesChannelBOnceStandsStillAndBringsItBack) {
    PlayerRig rig(GeneratorModel{1, 1, 0});
    rig.run("pulse 100 50\ndwell 10\n1000\n", [](PlayControls& controls, FakeClock& clock) {
        clock.at(2000, [&controls] { controls.setPause(true); });
        clock.at(2500, [&controls] { controls.setPause(true); });  // no second silence
        clock.at(7000, [&controls] { controls.setPause(false); });
    });
    std::string letters;
    for (const RecordedCommand& c : rig.programCommands()) letters += c.letter;
    // B's frequency and duty, A's step, B low while paused, B back, then the resting sequence.
    EXPECT_EQ(letters, "ncNcnncRcnO");
    EXPECT_EQ(rig.nowMs(), 15001);
    const std::vector<std::string> status = rig.target.allValues(Label::status);
    EXPECT_EQ(std::count(status.begin(), status.end(), "Paused"), 1);
    EXPECT_EQ(std::count(status.begin(), status.end(), "Running"), 1);
}

// A pause that begins before a wait holds it from its start; released between waits, it is
// undone at the next wait's start.
TEST(Wait, APauseBeforeAWaitHoldsItFromItsStart) {
    PlayerRig rig;
    rig.run("dwell 1\n1000\n", [](PlayControls& controls, FakeClock& clock) {
        controls.setPause(true);
        clock.at(5000, [&controls] { controls.setPause(false); });
    });
    // The start sequence's 1 ms waits too, from 0 to 5 s.
    EXPECT_EQ(rig.nowMs(), 6001);
    EXPECT_TRUE(rig.log.has("paused at 0"));
}

// Commands between waits take time on the line; a wait that starts within 50 ms of the previous
// one's end counts from that end, so the program keeps its clock.
TEST(Wait, ConsecutiveWaitsKeepToTheProgramClock) {
    PlayerRig fast;
    fast.commandUs = 10000;
    fast.run("dwell 0.1\n1\n2\n3\n4\n");
    PlayerRig slow;
    slow.commandUs = 60000;  // later than 50 ms: the next wait starts from now
    slow.run("dwell 0.1\n1\n2\n3\n4\n");
    // Start sequence: 3 commands, 1 ms at 0 Hz, 5 commands; 4 steps of one command and 100 ms;
    // the resting sequence, 4 commands. The first step's command comes 50 ms after the 1 ms
    // wait and so counts; the later ones fall within the steps' own time.
    EXPECT_EQ(fast.nowMs(), 30 + 1 + 50 + 10 + 4 * 100 + 40);
    EXPECT_EQ(slow.nowMs(), 180 + 1 + 300 + 4 * (60 + 100) + 240);
}

}  // namespace
