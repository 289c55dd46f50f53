// zelt-run --control PATH against the simulated generator: every command's answer, status read
// off the run's position as JSON, clients at once, and clients that are silent, send garbage or
// a line of a megabyte leave the run to go on and end on its own. The socket is made 0600, a
// stale one replaced, anything else at the path refused, and it is gone however the run ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "LineSocket.h"
#include "SimGenerator.h"
#include "StatementTestKit.h"
#include "StrictJson.h"

namespace {

// Runs zelt-run as a child process with a control socket and a simulated generator on its port,
// and judges it by the socket's answers, its exit status, the bytes the generator received and
// whether the socket path is left behind. The fixture holds the generator and a temporary
// directory and builds the child's arguments from both. A test that plays a program first waits
// until the socket answers, since a child just started may not have made it yet, then talks to it
// as one or more clients. The run ends by stop, by SIGTERM or by itself, and only after finish()
// are the socket's removal and the resting sequence checked.
const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
// An upper bound for waits, not a delay: waitUntil polls and returns once its condition holds, so
// only a failing test should use up the 30 seconds.
constexpr int generousMs = 30000;
constexpr int usageStatus = 2;
// Long enough that only a command or a signal ends it: 3 steps of a minute each.
const char* const longProgram = "dwell 60\n1000\n2000\n3000\n";
// The sum of the dwells in longProgram, 3 x 60 s = 180000 ms. The total the run reports may be
// larger, so it is compared as a lower bound.
constexpr std::int64_t longProgramMs = 180000;
// Ends on its own soon after it begins.
const char* const shortProgram = "dwell 0.3\n1000\n2000\n";

// A step that collects the child's output for a while.
bool notYet(const Outcome&) {
    // Never satisfied, so child.until(notYet, 20) works as a short pause between two polls that
    // still takes in what the child writes.
    return false;
}

// Uses lstat so that the path itself counts: a symbolic link is found even if its target is gone.
bool exists(const std::string& path) {
    struct stat found {};
    return lstat(path.c_str(), &found) == 0;
}

// Missing or malformed input fails the test yet still returns a default value. The checks are
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
JsonValue parsed(const std::optional<std::string>& line) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(line.has_value());
    if (line) {
        EXPECT_TRUE(readJson(*line, &value, &error)) << error << ": " << *line;
    }
    return value;
}

class ZeltRunControl : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no child is started without a
    // generator.
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }

    // Writes the program to program.frq in the test's directory on each call, so a second call in
    // one test would replace the first program.
    std::vector<std::string> args(const char* program) {
        return {"--quiet", "--control",      socketPath,
                "--port",  generator.path(), dir.write("program.frq", program)};
    }
    // Waits until the run plays its first step and the socket answers so.
    ::testing::AssertionResult playing(RunningChild& child) {
        const bool reached = waitUntil(
            [&] {
                LineSocket client;
                if (!client.connectTo(socketPath)) return false;
                const std::optional<std::string> answer = client.ask("status");
                return answer && contains(*answer, R"("state":"playing","line":2,)");
            },
            std::chrono::milliseconds(generousMs), [&] { child.until(notYet, 20); });
        if (reached) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never playing: " << child.soFar().err;
    }
    // The child's exit doesn't prove that the simulator has taken in its last bytes, so this waits
    // for the ending to appear. Between checks it waits up to 50 ms for one byte more than
    // received so far.
    bool restingArrives() {
        return waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                         std::chrono::milliseconds(generousMs),
                         [&] { generator.waitForBytes(generator.received().size() + 1, 50); });
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
    // Must stay below dir: members are initialized in the order of their declaration, and this one
    // calls dir.file().
    const std::string socketPath = dir.file("zelt.sock");
};

TEST_F(ZeltRunControl, EveryCommandIsAnsweredAndRefusalsSayWhy) {
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(playing(child));
    struct Exchange {
        const char* command;
        const char* answer;  // status answers are checked by their state alone
    };
    // The order matters, as each row relies on the state the rows before it left. The run goes
    // from playing to paused, back to playing, to held and back again, and the refusals in between
    // must leave that state alone: after the refused hold, resume still succeeds because the run
    // is still paused.
    const Exchange exchanges[] = {
        {"resume", R"({"ok":false,"error":"not paused"})"},
        {"release", R"({"ok":false,"error":"not held"})"},
        {"pause", R"({"ok":true})"},
        {"status", R"("state":"paused")"},
        {"pause", R"({"ok":false,"error":"already paused"})"},
        {"hold", R"({"ok":false,"error":"paused: resume first"})"},
        {"resume", R"({"ok":true})"},
        {"status", R"("state":"playing")"},
        {"hold", R"({"ok":true})"},
        {"status", R"("state":"held")"},
        {"hold", R"({"ok":false,"error":"already held"})"},
        {"pause", R"({"ok":false,"error":"held: release first"})"},
        {"release", R"({"ok":true})"},
        {"frobnicate", R"({"ok":false,"error":"unknown command"})"},
        {"skip", R"({"ok":true})"},
        {"status", R"("state":"playing")"},
    };
    LineSocket client;
    ASSERT_TRUE(client.connectTo(socketPath));
    for (const Exchange& exchange : exchanges) {
        SCOPED_TRACE(exchange.command);
        const std::optional<std::string> answer = client.ask(exchange.command);
        ASSERT_TRUE(answer.has_value());
        // A status answer also carries times that change from run to run, so only a fragment is
        // looked for; the other answers must match in full.
        if (std::string(exchange.command) == "status")
            EXPECT_TRUE(contains(*answer, exchange.answer)) << *answer;
        else
            EXPECT_EQ(*answer, exchange.answer);
    }
    // Skip went on to the next step.
    EXPECT_TRUE(
        waitUntil([&] { return contains(client.ask("status").value_or(""), R"("line":3,)"); },
                  std::chrono::milliseconds(generousMs)));
    // A stop by command counts as a regular end with status 0, unlike SIGTERM, which gives 128
    // plus the signal's number.
    EXPECT_EQ(client.ask("stop"), R"({"ok":true})");
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
    EXPECT_FALSE(exists(socketPath));
}

TEST_F(ZeltRunControl, StatusIsJsonReadOffTheRunsPosition) {
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(playing(child));
    LineSocket client;
    ASSERT_TRUE(client.connectTo(socketPath));
    const JsonValue status = parsed(client.ask("status"));
    EXPECT_EQ(status.names(), (std::vector<std::string>{"ok", "state", "line", "program_ms",
                                                        "line_ms", "left_ms", "total_ms"}));
    EXPECT_TRUE(status["ok"].boolean);
    EXPECT_EQ(status["state"].text, "playing");
    EXPECT_EQ(status["line"].numberText, "2");
    ASSERT_EQ(status["total_ms"].kind, JsonValue::Kind::number);
    ASSERT_EQ(status["line_ms"].kind, JsonValue::Kind::number);
    ASSERT_EQ(status["left_ms"].kind, JsonValue::Kind::number);
    ASSERT_EQ(status["program_ms"].kind, JsonValue::Kind::number);
    // At least the sum of the dwells, so a total that includes some extra time passes too.
    EXPECT_GE(status["total_ms"].number, longProgramMs);
    // Both read at one moment of the one position.
    EXPECT_EQ(status["left_ms"].number + status["line_ms"].number, status["total_ms"].number);
    EXPECT_GE(status["program_ms"].number, 0);
    EXPECT_LT(status["program_ms"].number, 60000);
    kill(child.pid(), SIGTERM);
    EXPECT_EQ(child.finish(generousMs).status, 128 + SIGTERM);
}

TEST_F(ZeltRunControl, ProgramWithoutEndHasNoTotalNorTimeLeft) {
    RunningChild child(runnerBinary, args("dwell 60\nlabel top\n1000\ngoto top\n"), Streams{});
    LineSocket client;
    std::optional<std::string> answer;
    ASSERT_TRUE(waitUntil(
        [&] {
            LineSocket probe;
            answer = probe.connectTo(socketPath) ? probe.ask("status") : std::nullopt;
            return answer && contains(*answer, R"("state":"playing","line":3,)");
        },
        std::chrono::milliseconds(generousMs), [&] { child.until(notYet, 20); }))
        << child.soFar().err;
    const JsonValue status = parsed(answer);
    // The goto makes the program endless, so total and time left are null, while the time on the
    // line is still a number.
    EXPECT_EQ(status["total_ms"].kind, JsonValue::Kind::null);
    EXPECT_EQ(status["left_ms"].kind, JsonValue::Kind::null);
    EXPECT_EQ(status["line_ms"].kind, JsonValue::Kind::number);
    kill(child.pid(), SIGTERM);
    EXPECT_EQ(child.finish(generousMs).status, 128 + SIGTERM);
}

// A silent client and two at once: the run ends on its own time all the same.
TEST_F(ZeltRunControl, ClientsAtOnceAndASilentOneLeaveTheRunToItsEnd) {
    // The two steps last 0.3 s each, about 0.6 s in all, so the clients connect as soon as the
    // socket accepts instead of waiting for a given line.
    RunningChild child(runnerBinary, args(shortProgram), Streams{});
    LineSocket silent;
    ASSERT_TRUE(waitUntil([&] { return silent.connectTo(socketPath); },
                          std::chrono::milliseconds(generousMs), [&] { child.until(notYet, 10); }))
        << child.soFar().err;
    // No newline follows, so the server holds an unfinished command from this client while it has
    // to serve the other two.
    ASSERT_TRUE(silent.send("stat"));
    LineSocket first;
    LineSocket second;
    ASSERT_TRUE(first.connectTo(socketPath));
    ASSERT_TRUE(second.connectTo(socketPath));
    ASSERT_TRUE(first.send("status\n"));
    ASSERT_TRUE(second.send("status\n"));
    // Read in the reverse order of sending, so neither client's answer may depend on the other
    // having read its own. The state's value is left open, since the run may be at any point by
    // now.
    EXPECT_TRUE(contains(second.readLine().value_or(""), R"({"ok":true,"state":)"));
    EXPECT_TRUE(contains(first.readLine().value_or(""), R"({"ok":true,"state":)"));
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_FALSE(exists(socketPath));
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
}

TEST_F(ZeltRunControl, GarbageAndAMegabyteLineGetErrorsAndTheRunGoesOn) {
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(playing(child));
    LineSocket garbage;
    ASSERT_TRUE(garbage.connectTo(socketPath));
    // The explicit length of 13 keeps the leading NUL byte; built from the bare literal, the
    // string would end there and be empty.
    EXPECT_EQ(garbage.ask(std::string("\x00\x7f\xfe{\"json\":1}", 13)),
              R"({"ok":false,"error":"unknown command"})");
    LineSocket flooding;
    ASSERT_TRUE(flooding.connectTo(socketPath));
    // The result of send isn't checked, because the server may answer and close before it has
    // taken the whole megabyte.
    flooding.send(std::string(1024 * 1024, 'p') + "\n", 500);
    EXPECT_EQ(flooding.readLine(), R"({"ok":false,"error":"line too long"})");
    EXPECT_TRUE(flooding.closedByServer());
    // The one who sent garbage may go on.
    EXPECT_TRUE(contains(garbage.ask("status").value_or(""), R"("state":"playing")"));
    EXPECT_EQ(garbage.ask("stop"), R"({"ok":true})");
    EXPECT_EQ(child.finish(generousMs).status, 0);
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
}

TEST_F(ZeltRunControl, StaleSocketIsReplaced) {
    const int stale = listenAt(socketPath);
    ASSERT_GE(stale, 0);
    // Closing the descriptor ends the listening but doesn't remove the socket's file, which is
    // what makes it stale. The next check confirms that nobody accepts there before the run is
    // started.
    close(stale);
    ASSERT_FALSE(socketAccepts(socketPath));
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(playing(child));
    LineSocket client;
    ASSERT_TRUE(client.connectTo(socketPath));
    EXPECT_EQ(client.ask("stop"), R"({"ok":true})");
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_FALSE(exists(socketPath));
}

// A regular file or a live socket at the path is refused before the generator is touched.
TEST_F(ZeltRunControl, AnythingButAStaleSocketIsRefused) {
    const std::string regular = dir.write("notes.txt", "kept\n");
    const std::string live = dir.file("live.sock");
    const int listening = listenAt(live);
    ASSERT_GE(listening, 0);
    struct Case {
        std::string path;
        std::string why;
    };
    // Each path must be refused for its own reason, with the usage status and with the file still
    // in place. The program would play for three minutes, so a run that wrongly accepted the path
    // would not end quickly.
    for (const Case& refused : {Case{regular, "is not a socket"}, Case{live, "in use"}}) {
        SCOPED_TRACE(refused.path);
        const Outcome result =
            runProcess(runnerBinary, {"--control", refused.path, "--port", generator.path(),
                                      dir.write("program.frq", longProgram)});
        EXPECT_EQ(result.status, usageStatus) << result.err;
        EXPECT_TRUE(contains(result.err, "zelt-run: '" + refused.path + "' ")) << result.err;
        EXPECT_TRUE(contains(result.err, refused.why)) << result.err;
        EXPECT_TRUE(exists(refused.path));
    }
    // The path's existence alone wouldn't show that the socket was left alone; the first listener
    // must still be reachable through it.
    EXPECT_TRUE(socketAccepts(live));
    close(listening);
    EXPECT_TRUE(generator.received().empty()) << sim::hex(generator.received());
}

TEST_F(ZeltRunControl, SocketIsTheOwnersAloneAndGoneAfterSigterm) {
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(playing(child));
    struct stat found {};
    ASSERT_EQ(lstat(socketPath.c_str(), &found), 0);
    EXPECT_TRUE(S_ISSOCK(found.st_mode));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(found.st_mode & 0777, 0600u);
    // A client that is connected but says nothing must not hold up the ending after the signal,
    // and must see its connection closed.
    LineSocket silent;
    ASSERT_TRUE(silent.connectTo(socketPath));
    kill(child.pid(), SIGTERM);
    EXPECT_EQ(child.finish(generousMs).status, 128 + SIGTERM);
    EXPECT_FALSE(exists(socketPath));
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
}

}  // namespace
