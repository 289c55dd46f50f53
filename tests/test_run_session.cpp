#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "BoundedWait.h"
#include "EventLog.h"
#include "SimGenerator.h"
#include "ToolkitInit.h"
#include "engine/RunControls.h"
#include "serial/DevIO.h"
#include "session/RunSession.h"
#include "timeline/LoopWithoutTime.h"

namespace {

using Kind = SessionOutcome::Kind;
constexpr int generousMs = 10000;
// The reset frame and the identification request of one exchange.
constexpr std::size_t identificationBytes = 12;
const char* const shortProgram = "dwell 0.05\n1000\n";

class RunSessionTest : public ::testing::Test {
  protected:
    void startGenerator(bool silent) {
        ensureToolkit();
        sim::Options options;
        options.silent = silent;
        generator = std::make_unique<sim::Generator>(options);
        ASSERT_TRUE(generator->start()) << generator->error();
        link.setTraceStream(nullptr);
        link.setPort(generator->path().c_str());
    }

    void TearDown() override {
        session.reset();
        controls.stop();
        EXPECT_TRUE(controls.waitForEnd(generousMs)) << "the engine thread did not end";
        if (generator) generator->stop();
    }

    // Launches the prepared run and waits for its end.
    void playToEnd() {
        ASSERT_TRUE(session->launch(controls, events));
        ASSERT_TRUE(controls.waitForEnd(generousMs));
    }

    std::unique_ptr<sim::Generator> generator;
    DevIO link;
    std::unique_ptr<RunSession> session = std::make_unique<RunSession>(link);
    RunControls controls;
    EventLog events;
};

TEST_F(RunSessionTest, AnIdentifiedRunPlaysToItsEnd) {
    startGenerator(false);
    const SessionOutcome outcome = session->prepare({shortProgram, StartPoint(), true});
    ASSERT_EQ(outcome.kind, Kind::ready);
    EXPECT_TRUE(outcome.answered);
    EXPECT_TRUE(outcome.reason.empty());
    playToEnd();
    EXPECT_FALSE(controls.generatorFailed());
    EXPECT_TRUE(events.has("step line 2 A 1000 Hz 50 ms at 0"));
    EXPECT_EQ(events.of("end"), std::vector<std::string>{"end finished at 50"});
}

// A silent generator is the session's outcome either way; a run launched after it fails only
// when a generator was required.
TEST_F(RunSessionTest, ASilentGeneratorIsToldAndFailsOnlyARequiredRun) {
    startGenerator(true);
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required ? "required" : "not required");
        const SessionOutcome outcome = session->prepare({shortProgram, StartPoint(), required});
        ASSERT_EQ(outcome.kind, Kind::noGenerator);
        EXPECT_FALSE(outcome.answered);
        EXPECT_NE(outcome.reason.find(generator->path()), std::string::npos) << outcome.reason;
        playToEnd();
        EXPECT_EQ(controls.generatorFailed(), required);
    }
}

// Beyond the end: refused on the model known before the generator is asked (nothing goes on
// the line), or on the one that answered.
TEST_F(RunSessionTest, AStartBeyondTheEndIsNotReached) {
    startGenerator(false);
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "model known" : "model identified");
        generator->clearReceived();
        SessionStart start{shortProgram, StartPoint::at(60000), true};
        if (known) start.knownModel = GeneratorModel::widest();
        const SessionOutcome outcome = session->prepare(start);
        EXPECT_EQ(outcome.kind, Kind::startNotReached);
        EXPECT_FALSE(outcome.reason.empty());
        EXPECT_EQ(outcome.answered, !known);
        if (known) {
            EXPECT_EQ(generator->receivedCount(), 0u);
        }
    }
}

TEST_F(RunSessionTest, ALoopWithoutTimeIsRefusedBeforeAnythingPlays) {
    startGenerator(false);
    const SessionOutcome outcome = session->prepare({"label a\ngoto a\n", StartPoint(), true});
    ASSERT_EQ(outcome.kind, Kind::ready);
    playToEnd();
    EXPECT_EQ(events.of("fault"),
              std::vector<std::string>{std::string("fault line 2 ") + loopWithoutTimeFault});
    EXPECT_TRUE(events.of("step").empty());
}

// The plan is made once, on the model the start is checked on: the one known before, else the
// one that answered.
TEST_F(RunSessionTest, ThePlanIsMadeOnTheModelTheStartIsCheckedOn) {
    startGenerator(false);
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "model known" : "model identified");
        SessionStart start{shortProgram, StartPoint::at(20), true};
        if (known) start.knownModel = GeneratorModel::widest();
        const SessionOutcome outcome = session->prepare(start);
        ASSERT_EQ(outcome.kind, Kind::ready);
        ASSERT_TRUE(outcome.plan.has_value());
        EXPECT_EQ(outcome.plan->model, known ? GeneratorModel::widest() : outcome.model);
        EXPECT_NE(outcome.model, GeneratorModel::widest()) << "the simulated generator is narrower";
        EXPECT_EQ(outcome.plan->totalMs, std::optional<std::int64_t>(50));
        EXPECT_TRUE(outcome.plan->startNotReached.empty());
    }
}

// Planned on the widest model, the sweep plays; on the generator that answers, all of it lies
// beyond channel A's limit and the loop passes no time: the run checks on its own model.
TEST_F(RunSessionTest, AGeneratorUnlikeThePlannedModelIsCheckedOnItsOwn) {
    startGenerator(false);
    const std::string program = "dwell 1\nlabel a\nsweep 2000000 3000000 1000\ngoto a\n";
    SessionStart start{program, StartPoint(), false};
    start.knownModel = GeneratorModel::widest();
    const SessionOutcome outcome = session->prepare(start);
    ASSERT_EQ(outcome.kind, Kind::ready);
    ASSERT_TRUE(outcome.plan.has_value());
    EXPECT_EQ(outcome.plan->loopWithoutTimeLine, 0u);
    playToEnd();
    EXPECT_EQ(events.of("fault"),
              std::vector<std::string>{std::string("fault line 4 ") + loopWithoutTimeFault});
    EXPECT_TRUE(events.of("step").empty());
}

// The asynchronous start tells its outcome on the worker; a stop while the generator is being
// asked turns any outcome into a stop.
TEST_F(RunSessionTest, AnAsynchronousStartTellsItsOutcomeOrItsStop) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "not stopped");
        startGenerator(stopped);  // silent while stopped: the request waits for its reply
        std::mutex lock;
        std::optional<SessionOutcome> told;
        std::thread::id toldOn;
        ASSERT_TRUE(session->prepareAsync({shortProgram, StartPoint(), false},
                                          [&](const SessionOutcome& outcome) {
                                              std::lock_guard<std::mutex> guard(lock);
                                              told = outcome;
                                              toldOn = std::this_thread::get_id();
                                          }));
        if (stopped) {
            ASSERT_TRUE(generator->waitForBytes(identificationBytes, generousMs));
            session->stop();
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                std::lock_guard<std::mutex> guard(lock);
                return told.has_value();
            },
            std::chrono::milliseconds(generousMs)));
        session->join();
        EXPECT_FALSE(session->busy());
        EXPECT_NE(toldOn, std::this_thread::get_id());
        EXPECT_EQ(told->kind, stopped ? Kind::stopped : Kind::ready);
        EXPECT_EQ(session->stopRequested(), stopped);
        generator->stop();
    }
}

}  // namespace
