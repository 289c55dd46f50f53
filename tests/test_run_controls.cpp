#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "BoundedWait.h"
#include "Clock.h"
#include "DevIO.h"
#include "FGen.h"
#include "RecordingTarget.h"
#include "RunControls.h"
#include "SimGenerator.h"
#include "ToolkitInit.h"
#include "UI.h"

namespace {

using Label = DisplayTarget::Label;
constexpr int generousMs = 10000;
// Every frequency waits a minute, so a run stays in its first wait until a control acts.
const char* const longProgram = "dwell 60\n1000\n2000\n";

// Records like RecordingTarget. With the gate closed, the engine stops inside its
// "running" status call, so its flags hold still for the test to look at them.
// Also notes the engine's hold flag at the moment each "Hold"/"Running" status arrives.
class GatedTarget : public RecordingTarget {
  public:
    void setLabel(Label which, const std::string& text) override {
        if (which == Label::status) {
            const std::string value = valueOf(text);
            if (FGen* watched = engine.load(); (value == "Hold" || value == "Running") && watched) {
                holdWhenShown = watched->hold.load() ? 1 : 0;
            }
            if (value == "running") waitAtGate();
        }
        RecordingTarget::setLabel(which, text);
    }

    void closeGate() { gateOpen = false; }
    void openGate() {
        std::lock_guard<std::mutex> guard(gateLock);
        gateOpen = true;
        gateChanged.notify_all();
    }
    bool waitUntilEngineAtGate() {
        std::unique_lock<std::mutex> guard(gateLock);
        return gateChanged.wait_for(guard, std::chrono::milliseconds(generousMs),
                                    [this] { return engineWaiting; });
    }

    std::atomic<FGen*> engine{nullptr};
    std::atomic<int> holdWhenShown{-1};

  private:
    void waitAtGate() {
        std::unique_lock<std::mutex> guard(gateLock);
        engineWaiting = true;
        gateChanged.notify_all();
        gateChanged.wait(guard, [this] { return gateOpen.load(); });
        engineWaiting = false;
    }

    std::mutex gateLock;
    std::condition_variable gateChanged;
    std::atomic<bool> gateOpen{true};
    bool engineWaiting = false;
};

// The real clock, counting the engine's sleeps in timed waits.
class WatchedClock : public Clock {
  public:
    std::int64_t nowUs() override { return SystemClock::instance().nowUs(); }
    void sleepUs(std::int64_t us) override { SystemClock::instance().sleepUs(us); }
    void waitUs(std::int64_t us, Wakeup& wake) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++waits;
        }
        changed.notify_all();
        SystemClock::instance().waitUs(us, wake);
    }
    long waitCount() {
        std::lock_guard<std::mutex> guard(lock);
        return waits;
    }
    bool waitForWaitsAbove(long count) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(generousMs),
                                [&] { return waits > count; });
    }

  private:
    std::mutex lock;
    std::condition_variable changed;
    long waits = 0;
};

class RunControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureToolkit();
        ASSERT_TRUE(generator.start()) << generator.error();
        link.setTraceStream(nullptr);
        link.setPort(generator.path().c_str());
        ui.setTarget(&target);
    }

    void TearDown() override {
        target.openGate();
        controls.stop();
        EXPECT_TRUE(controls.waitForEnd(generousMs)) << "the engine thread did not end";
        generator.stop();
    }

    FGen* launch(const char* program) {
        auto* engine = new FGen(&link, program, &ui);
        target.engine = engine;
        if (!controls.launch(engine)) return nullptr;
        return engine;
    }

    // Launches and waits until the engine sits in its "running" status call.
    FGen* launchHeldAtGate(const char* program) {
        target.closeGate();
        FGen* engine = launch(program);
        if (engine != nullptr && !target.waitUntilEngineAtGate()) return nullptr;
        return engine;
    }

    bool waitForStatus(const std::string& value) { return waitForValue(Label::status, value); }

    bool waitForValue(Label label, const std::string& value) {
        return waitUntil([&] { return target.lastValue(label) == value; },
                         std::chrono::milliseconds(generousMs));
    }

    sim::Generator generator{sim::Options{}};
    DevIO link;
    GatedTarget target;
    UI ui;
    RunControls controls;
};

TEST_F(RunControlsTest, LaunchMarksTheRunActiveUntilTheEngineEnds) {
    ASSERT_NE(launch(""), nullptr);
    EXPECT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_FALSE(controls.isRunning());
    EXPECT_FALSE(controls.flag().engineActive.load());
    EXPECT_EQ(target.lastValue(Label::status), "stopped");
    EXPECT_EQ(target.lastEditable(), 1);
}

TEST_F(RunControlsTest, WaitForEndGivesUpWhileTheEngineIsStillActive) {
    ASSERT_NE(launchHeldAtGate(longProgram), nullptr);
    EXPECT_FALSE(controls.waitForEnd(50));
    EXPECT_TRUE(controls.isRunning());
}

TEST_F(RunControlsTest, StopEndsTheRunAndTheRestingStateStillShows) {
    ASSERT_NE(launch(longProgram), nullptr);
    ASSERT_TRUE(waitForStatus("running"));

    controls.stop();
    ASSERT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_FALSE(controls.isRunning());
    EXPECT_EQ(target.lastValue(Label::status), "stopped");
}

TEST_F(RunControlsTest, ControlsAfterTheEndDoNothing) {
    ASSERT_NE(launch(""), nullptr);
    ASSERT_TRUE(controls.waitForEnd(generousMs));
    const std::size_t callsAtEnd = target.calls().size();

    // The engine deleted itself; none of these may reach it.
    controls.stop();
    controls.togglePause();
    controls.toggleHold(ui);
    controls.skip();
    EXPECT_FALSE(controls.resume());
    EXPECT_EQ(target.calls().size(), callsAtEnd) << "Hold must not show a status without a run";
}

TEST_F(RunControlsTest, SecondLaunchDuringARunIsRefused) {
    ASSERT_NE(launchHeldAtGate(longProgram), nullptr);
    DevIO noPort;
    noPort.setTraceStream(nullptr);
    UI otherDisplay;
    EXPECT_FALSE(controls.launch(new FGen(&noPort, "", &otherDisplay)));
    EXPECT_TRUE(controls.isRunning());
}

TEST_F(RunControlsTest, SkipClearsPauseAndHoldAndASecondSkipWithdrawsIt) {
    FGen* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);

    controls.togglePause();
    ASSERT_TRUE(engine->pause.load());
    controls.skip();
    EXPECT_TRUE(engine->skip.load());
    EXPECT_FALSE(engine->pause.load());

    controls.skip();
    EXPECT_FALSE(engine->skip.load()) << "a second Skip withdraws the first";
    EXPECT_FALSE(engine->pause.load()) << "withdrawing does not bring the pause back";

    engine->hold = true;  // as after Hold; Hold itself would show a status through the gate
    controls.skip();
    EXPECT_TRUE(engine->skip.load());
    EXPECT_FALSE(engine->hold.load());
}

TEST_F(RunControlsTest, PauseIsRefusedWhileHeldAndHoldWhilePaused) {
    FGen* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);

    engine->hold = true;
    controls.togglePause();
    EXPECT_FALSE(engine->pause.load());

    engine->hold = false;
    controls.togglePause();
    ASSERT_TRUE(engine->pause.load());
    const std::size_t callsBefore = target.calls().size();
    controls.toggleHold(ui);
    EXPECT_FALSE(engine->hold.load());
    EXPECT_EQ(target.calls().size(), callsBefore) << "a refused Hold shows nothing";

    controls.togglePause();
    EXPECT_FALSE(engine->pause.load()) << "Pause toggles";
}

TEST_F(RunControlsTest, StateFollowsTheRunItsPauseAndItsHold) {
    auto seen = [this] {
        const RunControls::State now = controls.state();
        return std::string(now.running ? "R" : "-") + (now.paused ? "P" : "-") +
               (now.held ? "H" : "-");
    };
    EXPECT_EQ(seen(), "---");
    FGen* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(seen(), "R--");
    controls.togglePause();
    EXPECT_EQ(seen(), "RP-");
    controls.togglePause();
    engine->hold = true;  // as after Hold, which would show a status through the gate
    EXPECT_EQ(seen(), "R-H");
    target.openGate();
    controls.stop();
    ASSERT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_EQ(seen(), "---") << "an ended run is neither paused nor held";
}

TEST_F(RunControlsTest, RunDuringAPausedRunResumesIt) {
    FGen* engine = launch(longProgram);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitForStatus("running"));

    controls.togglePause();
    ASSERT_TRUE(waitForStatus("Paused"));
    EXPECT_TRUE(controls.resume());
    EXPECT_TRUE(waitForStatus("Running"));
    EXPECT_TRUE(controls.isRunning());
}

TEST_F(RunControlsTest, HoldShowsItsStatusBeforeTheFlagChanges) {
    FGen* engine = launch(longProgram);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitForStatus("running"));

    controls.toggleHold(ui);
    EXPECT_EQ(target.lastValue(Label::status), "Hold");
    EXPECT_EQ(target.holdWhenShown.load(), 0);
    EXPECT_TRUE(engine->hold.load());

    controls.toggleHold(ui);
    EXPECT_EQ(target.lastValue(Label::status), "Running");
    EXPECT_EQ(target.holdWhenShown.load(), 1);
    EXPECT_FALSE(engine->hold.load());
}

TEST_F(RunControlsTest, SkipWhileHeldEndsTheHoldAndTheWait) {
    WatchedClock clock;
    auto* engine = new FGen(&link, "dwell 60\n1000\ndwell 0.2\n1500\n", &ui, &clock);
    target.engine = engine;
    ASSERT_TRUE(controls.launch(engine));
    // A wait clears any earlier Skip as it begins: act only once the minute's wait, which
    // follows the display of its frequency, sleeps.
    ASSERT_TRUE(waitForValue(Label::chAFreq, "1000.00 HZ"));
    ASSERT_TRUE(clock.waitForWaitsAbove(clock.waitCount()));

    controls.toggleHold(ui);
    controls.skip();
    // The minute-long first wait ends at once, the short second one by itself.
    EXPECT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_EQ(target.lastValue(Label::status), "stopped");
}

}  // namespace
