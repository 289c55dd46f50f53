#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "BoundedWait.h"
#include "RecordingTarget.h"
#include "SimGenerator.h"
#include "SimProtocol.h"
#include "StatementTestKit.h"
#include "ToolkitInit.h"
#include "clock/Clock.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"
#include "timeline/LoopWithoutTime.h"

namespace {

using Label = DisplayTarget::Label;
constexpr int generousMs = 10000;
// Every frequency waits a minute, so a run stays in its first wait until a control acts.
const char* const longProgram = "dwell 60\n1000\n2000\n";

// Records like RecordingTarget. With the gate closed, the engine stops inside its
// "running" status call, so its run controls hold still for the test to look at them.
class GatedTarget : public RecordingTarget {
  public:
    void setLabel(Label which, const std::string& text) override {
        if (which == Label::status && valueOf(text) == "running") waitAtGate();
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

    // The run's controls as the engine reads them; null when the launch was refused.
    PlayControls* launch(const char* program, Clock& clock = SystemClock::instance()) {
        auto port = std::make_unique<LinkPort>(link);
        auto engine = std::make_unique<Engine>(*port, program, ui, clock);
        engine->setStartCheck(checkBeforeRun);
        PlayControls* engineControls = &engine->controls();
        if (!controls.launch(std::move(port), std::move(engine))) return nullptr;
        return engineControls;
    }

    // Launches and waits until the engine sits in its "running" status call.
    PlayControls* launchHeldAtGate(const char* program) {
        target.closeGate();
        PlayControls* engine = launch(program);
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
    LabelDisplay ui;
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
    controls.toggleHold();
    controls.skip();
    EXPECT_FALSE(controls.resume());
    EXPECT_EQ(target.calls().size(), callsAtEnd) << "Hold must not show a status without a run";
}

TEST_F(RunControlsTest, SecondLaunchDuringARunIsRefused) {
    ASSERT_NE(launchHeldAtGate(longProgram), nullptr);
    DevIO noPort;
    noPort.setTraceStream(nullptr);
    LabelDisplay otherDisplay;
    auto port = std::make_unique<LinkPort>(noPort);
    auto engine = std::make_unique<Engine>(*port, "", otherDisplay);
    EXPECT_FALSE(controls.launch(std::move(port), std::move(engine)));
    EXPECT_TRUE(controls.isRunning());
}

TEST_F(RunControlsTest, SkipClearsPauseAndHoldAndASecondSkipWithdrawsIt) {
    PlayControls* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);

    controls.togglePause();
    ASSERT_TRUE(engine->pausing());
    controls.skip();
    EXPECT_TRUE(engine->skipping());
    EXPECT_FALSE(engine->pausing());

    controls.skip();
    EXPECT_FALSE(engine->skipping()) << "a second Skip withdraws the first";
    EXPECT_FALSE(engine->pausing()) << "withdrawing does not bring the pause back";

    engine->setHold(true);  // as after Hold; Hold itself would show a status through the gate
    controls.skip();
    EXPECT_TRUE(engine->skipping());
    EXPECT_FALSE(engine->holding());
}

TEST_F(RunControlsTest, PauseIsRefusedWhileHeldAndHoldWhilePaused) {
    PlayControls* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);

    engine->setHold(true);
    controls.togglePause();
    EXPECT_FALSE(engine->pausing());

    engine->setHold(false);
    controls.togglePause();
    ASSERT_TRUE(engine->pausing());
    const std::size_t callsBefore = target.calls().size();
    controls.toggleHold();
    EXPECT_FALSE(engine->holding());
    EXPECT_EQ(target.calls().size(), callsBefore) << "a refused Hold shows nothing";

    controls.togglePause();
    EXPECT_FALSE(engine->pausing()) << "Pause toggles";
}

TEST_F(RunControlsTest, StateFollowsTheRunItsPauseAndItsHold) {
    auto seen = [this] {
        const RunControls::State now = controls.state();
        return std::string(now.running ? "R" : "-") + (now.paused ? "P" : "-") +
               (now.held ? "H" : "-");
    };
    EXPECT_EQ(seen(), "---");
    PlayControls* engine = launchHeldAtGate(longProgram);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(seen(), "R--");
    controls.togglePause();
    EXPECT_EQ(seen(), "RP-");
    controls.togglePause();
    engine->setHold(true);  // as after Hold
    EXPECT_EQ(seen(), "R-H");
    target.openGate();
    controls.stop();
    ASSERT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_EQ(seen(), "---") << "an ended run is neither paused nor held";
}

TEST_F(RunControlsTest, RunDuringAPausedRunResumesIt) {
    PlayControls* engine = launch(longProgram);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitForStatus("running"));

    controls.togglePause();
    ASSERT_TRUE(waitForStatus("Paused"));
    EXPECT_TRUE(controls.resume());
    EXPECT_TRUE(waitForStatus("Running"));
    EXPECT_TRUE(controls.isRunning());
}

// The engine tells the hold as soon as its wait sees it; the status shows it.
TEST_F(RunControlsTest, HoldAndReleaseShowTheirStatus) {
    PlayControls* engine = launch(longProgram);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitForStatus("running"));
    ASSERT_TRUE(waitForValue(Label::chAFreq, "1000.00 HZ"));

    controls.toggleHold();
    EXPECT_TRUE(engine->holding());
    EXPECT_TRUE(waitForStatus("Hold"));

    controls.toggleHold();
    EXPECT_FALSE(engine->holding());
    EXPECT_TRUE(waitForStatus("Running"));
}

TEST_F(RunControlsTest, SkipWhileHeldEndsTheHoldAndTheWait) {
    WatchedClock clock;
    ASSERT_NE(launch("dwell 60\n1000\ndwell 0.2\n1500\n", clock), nullptr);
    // A wait clears any earlier Skip as it begins: act only once the minute's wait, which
    // follows the display of its frequency, sleeps.
    ASSERT_TRUE(waitForValue(Label::chAFreq, "1000.00 HZ"));
    ASSERT_TRUE(clock.waitForWaitsAbove(clock.waitCount()));

    controls.toggleHold();
    controls.skip();
    // The minute-long first wait ends at once, the short second one by itself.
    EXPECT_TRUE(controls.waitForEnd(generousMs));
    EXPECT_EQ(target.lastValue(Label::status), "stopped");
}

}  // namespace

// ---- Stop on a line slower than the steps ----------------------------------------------------

namespace {

// Counts what the link was given, and how much of it when the resting sequence began.
class CountingLink : public DevIO {
  public:
    int writeDevice(u8* buf, int bufLen) override {
        const int result = DevIO::writeDevice(buf, bufLen);
        if (result == 0 && isOpen() && bufLen > 0) written += static_cast<std::size_t>(bufLen);
        return result;
    }
    std::atomic<std::size_t> written{0};
};

class RestSeen : public RunEvents {
  public:
    explicit RestSeen(const CountingLink& link) : link(link) {}
    void generatorAtRest() override { writtenBeforeRest = link.written.load(); }
    std::atomic<std::size_t> writtenBeforeRest{0};

  private:
    const CountingLink& link;
};

}  // namespace

// At 1 ms steps the line is the bottleneck, so the link is always some 20 ms ahead of it. A Stop
// drops those steps: the resting sequence follows the command the line carries, not the queue.
// A run whose engine was starved long enough for the line to drain drops nothing, so a few runs
// may be needed; a link that never drops fails every one.
TEST(StopOnASlowLine, DropsTheStepsTheLinkStillHolds) {
    ensureToolkit();
    sim::Options options;
    options.model = sim::Model{4, 2, 2};
    options.paced = true;
    sim::Generator generator(options);
    ASSERT_TRUE(generator.start()) << generator.error();
    CountingLink link;
    link.setTraceStream(nullptr);
    link.setPort(generator.path().c_str());
    LabelDisplay ui;

    constexpr std::size_t kWellIntoTheSweep = 600;
    bool dropped = false;
    for (int run = 0; run < 5 && !dropped; ++run) {
        RunControls controls;
        RestSeen rest(link);
        EventFanOut events({&ui, &rest});
        generator.clearReceived();
        link.written = 0;
        auto port = std::make_unique<LinkPort>(link);
        auto engine = std::make_unique<Engine>(*port, "dwell 0.001\nsweep 1000 61000 1\n", events);
        ASSERT_TRUE(controls.launch(std::move(port), std::move(engine)));
        ASSERT_TRUE(generator.waitForBytes(kWellIntoTheSweep, 20000)) << "run " << run;
        controls.stop();
        ASSERT_TRUE(controls.waitForEnd(10000)) << "run " << run;
        ASSERT_TRUE(waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                              std::chrono::milliseconds(10000),
                              [&] { generator.waitForBytes(generator.receivedCount() + 1, 50); }))
            << "run " << run << " ended without the resting sequence";

        const sim::Bytes received = generator.received();
        const std::size_t restAt = sim::firstResetFrame(received, kWellIntoTheSweep);
        ASSERT_LT(restAt, received.size()) << "run " << run;
        // Nothing the link did not write reaches the generator, and the rest is whole.
        EXPECT_LE(restAt, rest.writtenBeforeRest.load()) << "run " << run;
        const sim::Bytes fromRest(received.begin() + static_cast<long>(restAt), received.end());
        EXPECT_EQ(fromRest, kit::restingSequence()) << "run " << run << ": " << sim::hex(fromRest);
        dropped = restAt < rest.writtenBeforeRest.load();
    }
    EXPECT_TRUE(dropped) << "every step the link held still reached the generator before the rest";
}
