#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.h"
#include "OfflineEngine.h"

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

TEST(Msleep, WaitsItsLengthAndCountsIt) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    FGenTestPeer::msleep(g, 100);
    EXPECT_EQ(rig.clock().nowMs(), 100);
    EXPECT_EQ(FGenTestPeer::elapsedTime(g), 100);
}

TEST(Msleep, ZeroReturnsAtOnceAndShowsADueDisplay) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    FGenTestPeer::msleep(g, 0);
    EXPECT_EQ(rig.clock().nowUs(), 0);
    EXPECT_EQ(FGenTestPeer::elapsedTime(g), 0);
    EXPECT_EQ(rig.target().lastLabel(Label::timeDisplay), timeLabel("0h0m0s", "0h0m0s"));
}

TEST(Msleep, LongWaitWakesRarelyButForItsTimeDisplays) {
    OfflineEngine rig;
    FGenTestPeer::msleep(rig.engine(), 60000);
    // One wake-up per 100 ms slice at most, plus one per 5-second display.
    EXPECT_LE(rig.clock().sleepCount(), 60000 / 100 + 60000 / 5000 + 2);
    EXPECT_EQ(rig.clock().sleptUs(), 60000 * 1000);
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

TEST(Msleep, StopAndSkipEndTheWaitWithinAFewMilliseconds) {
    for (bool stop : {true, false}) {
        OfflineEngine rig;
        FGen& g = rig.engine();
        rig.clock().at(1000, [&] { (stop ? g.done : g.skip) = true; });
        FGenTestPeer::msleep(g, 60000);
        EXPECT_GE(rig.clock().nowMs(), 1000);
        EXPECT_LE(rig.clock().nowMs(), 1005) << (stop ? "stop" : "skip");
        EXPECT_EQ(FGenTestPeer::elapsedTime(g), 60000);
        EXPECT_FALSE(g.skip);
    }
}

TEST(Msleep, HoldKeepsTheWaitGoingAndSuspendsTheTimeDisplay) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    FGenTestPeer::totalTime(g) = 60000;
    rig.clock().at(1000, [&] { g.hold = true; });
    rig.clock().at(30000, [&] { g.hold = false; });
    FGenTestPeer::msleep(g, 20000);
    EXPECT_GE(rig.clock().nowMs(), 30000);
    EXPECT_LE(rig.clock().nowMs(), 30005);
    // One display at the start and one at the end; none while held.
    EXPECT_EQ(remainingShown(rig.target()), (std::vector<std::string>{"0h1m0s", "0h0m40s"}));
}

TEST(Msleep, SkipEndsAHold) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    g.hold = true;
    rig.clock().at(5000, [&] { g.skip = true; });
    FGenTestPeer::msleep(g, 1000);
    EXPECT_LE(rig.clock().nowMs(), 5005);
    EXPECT_FALSE(g.skip);
}

TEST(Msleep, TimeDisplayEveryFiveSecondsOfProgramTime) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    FGenTestPeer::totalTime(g) = 12000;
    FGenTestPeer::msleep(g, 12000);
    EXPECT_EQ(remainingShown(rig.target()),
              (std::vector<std::string>{"0h0m12s", "0h0m7s", "0h0m2s"}));
    EXPECT_EQ(FGenTestPeer::nextTime(g), 15000);
}

TEST(Msleep, FirstDisplayShowsTotalAndRemaining) {
    OfflineEngine rig;
    FGenTestPeer::totalTime(rig.engine()) = 125000;
    FGenTestPeer::msleep(rig.engine(), 10);
    EXPECT_EQ(rig.target().allLabels(Label::timeDisplay).front(), timeLabel("0h2m5s", "0h2m5s"));
}

TEST(Msleep, RemainingTimeNeverGoesNegative) {
    OfflineEngine rig;
    FGenTestPeer::totalTime(rig.engine()) = 1000;
    FGenTestPeer::elapsedTime(rig.engine()) = 9000;
    FGenTestPeer::msleep(rig.engine(), 10);
    EXPECT_EQ(remainingShown(rig.target()).front(), "0h0m0s");
}

TEST(Msleep, NoDisplayWithoutEstimate) {
    OfflineEngine rig;
    FGenTestPeer::estimateTime(rig.engine()) = false;
    FGenTestPeer::totalTime(rig.engine()) = 60000;
    FGenTestPeer::msleep(rig.engine(), 20000);
    EXPECT_TRUE(rig.target().allLabels(Label::timeDisplay).empty());
}

TEST(Msleep, HourText) {
    OfflineEngine rig;
    EXPECT_EQ(FGenTestPeer::millis2HourStr(rig.engine(), 3725), "1h2m5s");
    EXPECT_EQ(FGenTestPeer::millis2HourStr(rig.engine(), 125), "0h2m5s");
    EXPECT_EQ(FGenTestPeer::millis2HourStr(rig.engine(), 0), "0h0m0s");
}

TEST(Msleep, ConsecutiveWaitsKeepToTheProgramClock) {
    OfflineEngine rig;
    for (int step = 0; step < 2000; ++step) {
        FGenTestPeer::msleep(rig.engine(), 1);
        rig.clock().advanceUs(300);  // commands and display between two waits
    }
    EXPECT_LE(rig.clock().nowMs(), 2001);
    EXPECT_EQ(FGenTestPeer::elapsedTime(rig.engine()), 2000);
}

TEST(Msleep, ALongGapOrASkipRestartsFromNow) {
    OfflineEngine rig;
    FGen& g = rig.engine();
    FGenTestPeer::msleep(g, 100);
    rig.clock().advanceUs(200000);
    FGenTestPeer::msleep(g, 100);
    EXPECT_EQ(rig.clock().nowMs(), 400);

    rig.clock().at(450, [&] { g.skip = true; });
    FGenTestPeer::msleep(g, 100);
    const std::int64_t skippedAt = rig.clock().nowMs();
    rig.clock().advanceUs(1000);
    FGenTestPeer::msleep(g, 100);
    EXPECT_EQ(rig.clock().nowMs(), skippedAt + 1 + 100);
}

// Pause acts on the generator: these run against the simulated one.
struct PausedWait : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(harness.started()) << harness.startError();
        engine = harness.makeEngine();
    }
    std::string sent() { return sim::hex(harness.drain()); }

    EngineHarness harness{sim::Model{1, 1, 0}};
    std::unique_ptr<FGen> engine;
};

TEST_F(PausedWait, SilencesChannelBOnceAndRestoresIt) {
    FGen& g = *engine;
    FGenTestPeer::constFreq(g, 1, 440, 50);
    harness.clearReceived();
    harness.target().clear();
    FakeClock& clock = harness.clock();
    const std::int64_t start = clock.nowMs();
    clock.at(start + 400, [&] { g.pause = true; });
    clock.at(start + 5400, [&] { g.pause = false; });
    FGenTestPeer::msleep(g, 1000);
    EXPECT_EQ(sent(), "63 00 6E 00 00 00 6E 00 24 0B 63 80");
    EXPECT_EQ(harness.target().allValues(Label::status),
              (std::vector<std::string>{"Paused", "Running"}));
    // Pause and release are each noticed within a slice: a few milliseconds either way.
    EXPECT_GE(clock.nowMs() - start, 5995);
    EXPECT_LE(clock.nowMs() - start, 6005);
    EXPECT_FALSE(FGenTestPeer::paused(g));
}

TEST_F(PausedWait, ChannelBWithoutFrequencyComesBackHeldHigh) {
    FGen& g = *engine;
    harness.clearReceived();
    g.pause = true;
    harness.clock().at(harness.clock().nowMs() + 100, [&] { g.pause = false; });
    FGenTestPeer::msleep(g, 10);
    EXPECT_EQ(sent(), "63 00 6E 00 00 00 63 01 6E 00 00 00");
}

TEST_F(PausedWait, AWaitThatBeginsPausedStandsStillUntilReleased) {
    FGen& g = *engine;
    FakeClock& clock = harness.clock();
    // The first wait is paused, then stopped by a skip that leaves the pause on.
    g.pause = true;
    clock.at(clock.nowMs() + 100, [&] { g.skip = true; });
    FGenTestPeer::msleep(g, 1000);
    ASSERT_TRUE(FGenTestPeer::paused(g));
    harness.clearReceived();

    const std::int64_t start = clock.nowMs();
    clock.at(start + 5000, [&] { g.pause = false; });
    FGenTestPeer::msleep(g, 1000);
    EXPECT_GE(clock.nowMs() - start, 6000);
    EXPECT_LE(clock.nowMs() - start, 6005);
    EXPECT_EQ(sent(), "63 01 6E 00 00 00");  // restored once, no second silencing
    EXPECT_FALSE(FGenTestPeer::paused(g));
}

TEST_F(PausedWait, APauseReleasedBetweenWaitsIsUndoneAtTheNextWait) {
    FGen& g = *engine;
    g.pause = true;
    harness.clock().at(harness.clock().nowMs() + 100, [&] {
        g.pause = false;  // the window's Skip clears pause and sets skip together
        g.skip = true;
    });
    FGenTestPeer::msleep(g, 1000);
    ASSERT_TRUE(FGenTestPeer::paused(g));
    harness.clearReceived();
    FGenTestPeer::msleep(g, 0);
    EXPECT_EQ(sent(), "63 01 6E 00 00 00");
    EXPECT_FALSE(FGenTestPeer::paused(g));
}

}  // namespace
