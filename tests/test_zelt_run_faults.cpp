// zelt-run in a setup that is not perfect: signals, a closed or stalled output, closed standard
// streams, a generator that cannot be used. Every run that reached the generator ends with the
// resting sequence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "SimGenerator.h"
#include "StatementTestKit.h"
#include "serial/DevIO.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
constexpr int generousMs = 30000;
// A fast sweep: plenty of display lines, so a reader that stops reading falls behind at once.
const char* const fastProgram = "dwell 0.001\nsweep 1000 61000 1\n";
const char* const longProgram = "dwell 60\n1000\n2000\n";

class ZeltRunFaults : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }

    // The display's labels line by line, which these tests read.
    std::vector<std::string> args(const char* program) {
        return {"--labels", "--port", generator.path(), dir.write("program.frq", program)};
    }
    bool waitUntilPlaying(RunningChild& child) {
        return child.until([this](const Outcome&) { return startSent(); }, generousMs);
    }
    // The start sequence and a first command of the program went out.
    bool startSent() { return sim::afterLastIdentification(generator.received()).size() > 40; }
    // The generator's thread may still be reading the last bytes when the child has exited.
    bool restingArrives() {
        return waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                         std::chrono::milliseconds(generousMs),
                         [&] { generator.waitForBytes(generator.received().size() + 1, 50); });
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
};

struct SignalCase {
    const char* name;
    std::vector<int> signals;  // sent back to back, without a pause
};

class SignalsEndTheRun : public ZeltRunFaults, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalsEndTheRun, WithTheRestingSequenceAndASignalsStatus) {
    // zelt-run keeps a signal ignored by whoever started it (nohup), so the child starts with
    // these at their defaults, whatever the tests were started with.
    std::vector<std::pair<int, struct sigaction>> before;
    for (int number : GetParam().signals) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        before.push_back({number, {}});
        sigaction(number, &byDefault, &before.back().second);
    }
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    for (const auto& [number, previous] : before) sigaction(number, &previous, nullptr);
    ASSERT_TRUE(child.until(
        [](const Outcome& o) { return contains(o.out, "Chan A frequency: 1000.00 HZ"); },
        generousMs))
        << child.soFar().err;
    for (int number : GetParam().signals) kill(child.pid(), number);

    const Outcome result = child.finish(generousMs);
    // Signals pending together are delivered lowest number first, whatever order they were sent.
    const std::vector<int>& sent = GetParam().signals;
    EXPECT_NE(std::find(sent.begin(), sent.end(), result.status - 128), sent.end())
        << result.status << ": " << result.err;
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
    EXPECT_EQ(linesOf(result.out).back(), "Status          : stopped");
}

INSTANTIATE_TEST_SUITE_P(
    ZeltRun, SignalsEndTheRun,
    ::testing::Values(SignalCase{"interrupt", {SIGINT}}, SignalCase{"terminate", {SIGTERM}},
                      SignalCase{"hangUp", {SIGHUP}}, SignalCase{"quit", {SIGQUIT}},
                      SignalCase{"user1", {SIGUSR1}}, SignalCase{"user2", {SIGUSR2}},
                      SignalCase{"twoTerminates", {SIGTERM, SIGTERM}},
                      SignalCase{"hangUpThenTerminate", {SIGHUP, SIGTERM}},
                      SignalCase{"twoInterrupts", {SIGINT, SIGINT}},
                      SignalCase{"threeMixed", {SIGQUIT, SIGINT, SIGTERM}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZeltRunFaults, ClosedOutputStopsTheRunWithTheRestingSequence) {
    std::string program = "dwell 0.4\n";
    for (int i = 0; i < 300; ++i) program += std::to_string(1000 + i) + "\n";
    RunningChild child(runnerBinary, args(program.c_str()), Streams{});
    ASSERT_TRUE(child.until(
        [](const Outcome& o) { return contains(o.out, "Status          : running"); }, generousMs));
    child.closeOutput();  // as `| grep -m1` does once it has its line
    // The next frequency's display line finds the reader gone.
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGPIPE) << result.err;
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
}

TEST_F(ZeltRunFaults, StalledOutputNeitherFreezesTheRunNorItsSignals) {
    Streams streams;
    streams.out = Stream::unread;  // `| sleep 600`
    RunningChild child(runnerBinary, args(fastProgram), streams);
    ASSERT_TRUE(waitUntilPlaying(child)) << child.soFar().err;
    // Thousands of display lines later the pipe is long full; the sweep still reaches the wire.
    const std::size_t before = generator.received().size();
    ASSERT_TRUE(generator.waitForBytes(before + 4000, generousMs))
        << "the engine stopped with its output";
    kill(child.pid(), SIGTERM);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    EXPECT_TRUE(restingArrives());
}

TEST_F(ZeltRunFaults, KeysActWhileTheOutputIsStalled) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Streams streams;
    streams.out = Stream::unread;
    streams.in = slave;
    RunningChild child(runnerBinary, args(fastProgram), streams);
    close(slave);
    ASSERT_TRUE(waitUntilPlaying(child)) << child.soFar().err;
    ASSERT_TRUE(generator.waitForBytes(generator.received().size() + 4000, generousMs));
    ASSERT_EQ(write(master, "q", 1), 1);
    const Outcome result = child.finish(generousMs);
    close(master);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(restingArrives());
}

TEST_F(ZeltRunFaults, ClosedStandardStreamsAreNotMistakenForSignals) {
    Streams streams;
    streams.out = Stream::closed;  // `>&- 2>&-`
    streams.err = Stream::closed;
    RunningChild child(runnerBinary, args("dwell 0.2\n1000\n2000\n"), streams);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(restingArrives());
    EXPECT_GT(sim::afterLastIdentification(generator.received()).size(), 40u)
        << "the program was played";
}

// A port that cannot be used ends the run with status 3 and the reason, before any frequency.
TEST_F(ZeltRunFaults, UnusablePortsEndWithStatusThreeAndTheirReason) {
    const std::string regular = dir.write("regular-file", "not a serial line\n");
    struct Case {
        std::string port;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"/dev/ttyNOPE", "No such file or directory"},
        {regular, "Inappropriate ioctl for device"},
        {dir.path, "Is a directory"},
    };
    for (const Case& c : cases) {
        RunningChild child(runnerBinary, {"--port", c.port, dir.write("p.frq", "1000\n")},
                           Streams{});
        const Outcome result = child.finish(generousMs);
        EXPECT_EQ(result.status, 3) << c.port << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.port)) << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
        EXPECT_EQ(result.out, "") << c.port;
    }
}

TEST_F(ZeltRunFaults, BusyPortEndsWithStatusThree) {
    DevIO holder;
    holder.setTraceStream(nullptr);
    holder.setPort(generator.path().c_str());
    holder.openPort();
    ASSERT_TRUE(holder.isOpen());
    RunningChild child(runnerBinary, args("1000\n"), Streams{});
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_TRUE(contains(result.err, "Device or resource busy")) << result.err;
}

TEST_F(ZeltRunFaults, RejectedIdentificationEndsWithStatusThree) {
    sim::Options options;
    options.reply = sim::Bytes{'X', 'Y', 'Z', ' ', '0', '0', '4', ' ', '1', ' ', '1'};
    sim::Generator stranger(options);
    ASSERT_TRUE(stranger.start()) << stranger.error();
    RunningChild child(runnerBinary, {"--port", stranger.path(), dir.write("p.frq", "1000\n")},
                       Streams{});
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_TRUE(contains(result.err, stranger.path())) << result.err;
    EXPECT_TRUE(sim::afterLastIdentification(stranger.received()).empty());
}

// The generator goes away or stops reading in the middle of a run: the run ends at once with
// status 3 and the reason on standard error, instead of playing the rest to nowhere.
TEST_F(ZeltRunFaults, LostOrStalledGeneratorEndsTheRunWithStatusThree) {
    struct Case {
        const char* name;
        void (sim::Generator::*fault)();
        std::vector<const char*> reasons;  // any one of them
    };
    const Case cases[] = {
        // Seen by the next write or by the wait's look at the line, whichever comes first.
        {"hung up", &sim::Generator::hangUpNow, {"write failed", "hung up"}},
        {"stopped reading", &sim::Generator::stopReadingNow, {"write stalled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Generator failing{sim::Options{}};
        ASSERT_TRUE(failing.start()) << failing.error();
        RunningChild child(runnerBinary,
                           {"--labels", "--port", failing.path(), dir.write("p.frq", fastProgram)},
                           Streams{});
        ASSERT_TRUE(child.until(
            [&failing](const Outcome&) { return failing.receivedCount() > 4000; }, generousMs))
            << child.soFar().err;
        (failing.*c.fault)();
        const auto faultAt = std::chrono::steady_clock::now();
        const Outcome result = child.finish(generousMs);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - faultAt).count();
        EXPECT_EQ(result.status, 3) << result.err;
        EXPECT_TRUE(contains(result.err, failing.path())) << result.err;
        EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(), [&result](const char* reason) {
            return contains(result.err, reason);
        })) << result.err;
        EXPECT_TRUE(contains(result.out, "Status          : stopped: generator lost"))
            << result.out;
        EXPECT_LT(seconds, 10.0) << "a 60 s sweep was played on to nowhere";
    }
}

// The generator goes away after zelt-run identified it, while the way to the start point is
// sought: that is a generator lost, as during the run (the same status, end and reason), not a
// fault of the run.
TEST_F(ZeltRunFaults, GeneratorLostWhileTheStartIsSoughtIsAGeneratorLost) {
    struct Case {
        const char* name;
        bool removeLink;                   // else the generator stops reading
        std::vector<const char*> reasons;  // any one of them
    };
    const Case cases[] = {
        {"link removed", true, {"No such file or directory"}},
        {"stopped reading", false, {"write stalled", "no answer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Generator failing{sim::Options{}};
        ASSERT_TRUE(failing.start()) << failing.error();
        const std::string link = dir.file(std::string("generator-") + (c.removeLink ? "a" : "b"));
        ASSERT_EQ(failing.link(link), sim::Generator::LinkResult::made) << failing.error();
        // Right at zelt-run's own identification, before its reply: the link stays open for it.
        std::atomic<bool> struck{false};
        failing.onCommand([&](const sim::Command& command, double) {
            if (command.kind != sim::Command::Kind::identify || struck.exchange(true)) return;
            if (c.removeLink)
                ::unlink(link.c_str());
            else
                failing.stopReadingNow();
        });
        const std::string events = dir.file("events.jsonl");
        RunningChild child(runnerBinary,
                           {"--labels", "--events", events, "--port", link, "--start-at", "2s",
                            dir.write("p.frq", "dwell 1\n1000\n2000\n3000\n4000\n")},
                           Streams{});
        const Outcome result = child.finish(generousMs);
        EXPECT_EQ(result.status, 3) << result.err;
        EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(), [&result](const char* reason) {
            return contains(result.err, reason);
        })) << result.err;
        EXPECT_TRUE(contains(result.out, "Status          : stopped: generator lost"))
            << result.out;
        std::ifstream file(events);
        std::stringstream written;
        written << file.rdbuf();
        EXPECT_TRUE(contains(written.str(), "\"reason\":\"generator lost\"")) << written.str();
    }
}

// Stop while every write stalls: the run still ends, bounded by the link's stall limit.
TEST_F(ZeltRunFaults, StopEndsARunWhoseGeneratorStoppedReading) {
    sim::Generator stalling{sim::Options{}};
    ASSERT_TRUE(stalling.start()) << stalling.error();
    RunningChild child(runnerBinary, {"--port", stalling.path(), dir.write("p.frq", fastProgram)},
                       Streams{});
    ASSERT_TRUE(child.until([&stalling](const Outcome&) { return stalling.receivedCount() > 4000; },
                            generousMs));
    stalling.stopReadingNow();
    kill(child.pid(), SIGTERM);
    const auto stopAt = std::chrono::steady_clock::now();
    const Outcome result = child.finish(generousMs);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopAt).count();
    EXPECT_TRUE(result.status == 3 || result.status == 128 + SIGTERM) << result.status;
    EXPECT_LT(seconds, 10.0) << "each command waited out its own stall";
}

}  // namespace
