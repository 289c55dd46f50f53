// The control socket's server with a handler of its own: answers each line, serves several
// clients at once, and no client (silent, flooding, not reading) stalls the others or its end.
// The path is refused unless it is free or a stale socket; the file is gone after the end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "LineSocket.h"
#include "control/ControlServer.h"
#include "control/RunCommands.h"

namespace {

bool exists(const std::string& path) {
    struct stat found {};
    return lstat(path.c_str(), &found) == 0;
}

// A socket at `path` that once listened and whose listener is gone: what a killed run leaves.
bool leaveStaleSocket(const std::string& path) {
    const int fd = listenAt(path);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

class ControlServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.open(path, &error)) << error;
        ASSERT_TRUE(server.start([this](const std::string& line) {
            ++answered;
            return "got " + line;
        }));
    }

    TempDir dir;
    const std::string path = dir.file("control.sock");
    ControlServer server;
    std::atomic<int> answered{0};
};

TEST_F(ControlServerTest, AnswersEachLineInOrderWhateverTheWritesAre) {
    LineSocket client;
    ASSERT_TRUE(client.connectTo(path));
    ASSERT_TRUE(client.send("one\ntwo\nth"));
    EXPECT_EQ(client.readLine(), "got one");
    EXPECT_EQ(client.readLine(), "got two");
    ASSERT_TRUE(client.send("ree\n"));
    EXPECT_EQ(client.readLine(), "got three");
}

TEST_F(ControlServerTest, LastLineWithoutNewlineIsAnsweredBeforeTheClose) {
    LineSocket client;
    ASSERT_TRUE(client.connectTo(path));
    ASSERT_TRUE(client.send("status"));
    shutdown(client.fd(), SHUT_WR);
    EXPECT_EQ(client.readLine(), "got status");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ControlServerTest, ClientsAtOnceAreEachAnsweredWhileOneStaysSilent) {
    LineSocket silent;
    ASSERT_TRUE(silent.connectTo(path));
    ASSERT_TRUE(silent.send("half a comm"));
    LineSocket first;
    LineSocket second;
    ASSERT_TRUE(first.connectTo(path));
    ASSERT_TRUE(second.connectTo(path));
    ASSERT_TRUE(first.send("a\n"));
    ASSERT_TRUE(second.send("b\n"));
    EXPECT_EQ(second.readLine(), "got b");
    EXPECT_EQ(first.readLine(), "got a");
    EXPECT_EQ(answered.load(), 2);
}

TEST_F(ControlServerTest, OverlongLineIsRefusedAndItsClientClosedOthersServed) {
    LineSocket flooding;
    ASSERT_TRUE(flooding.connectTo(path));
    // The server stops reading once the line is too long; the rest may never be taken.
    flooding.send(std::string(1024 * 1024, 'x'), 500);
    EXPECT_EQ(flooding.readLine(), R"({"ok":false,"error":"line too long"})");
    EXPECT_TRUE(flooding.closedByServer());
    EXPECT_EQ(answered.load(), 0);
    LineSocket next;
    ASSERT_TRUE(next.connectTo(path));
    EXPECT_EQ(next.ask("after"), "got after");
}

TEST_F(ControlServerTest, LineAtTheBoundIsStillACommand) {
    LineSocket client;
    ASSERT_TRUE(client.connectTo(path));
    const std::string longest(ControlServer::kMaxLineBytes, 'y');
    EXPECT_EQ(client.ask(longest), "got " + longest);
}

TEST_F(ControlServerTest, ClientThatDoesNotReadIsDropped) {
    LineSocket hoarder;
    ASSERT_TRUE(hoarder.connectTo(path));
    // Commands sent and answers never read: once the socket's buffers and the server's bound
    // are full, the server lets the client go and the sending fails.
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "a command that is answered at length\n";
    bool dropped = false;
    for (int round = 0; round < 200 && !dropped; ++round) dropped = !hoarder.send(many, 2000);
    EXPECT_TRUE(dropped);
    LineSocket next;
    ASSERT_TRUE(next.connectTo(path));
    EXPECT_EQ(next.ask("after"), "got after");
}

TEST_F(ControlServerTest, StopEndsWithSilentClientsAndRemovesTheSocket) {
    LineSocket silent;
    ASSERT_TRUE(silent.connectTo(path));
    struct stat found {};
    ASSERT_EQ(lstat(path.c_str(), &found), 0);
    EXPECT_TRUE(S_ISSOCK(found.st_mode));
    EXPECT_EQ(found.st_mode & 0777, 0600u);
    server.stop();
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(silent.closedByServer());
}

TEST(ControlSocketPath, StaleSocketIsReplacedAnythingElseRefused) {
    TempDir dir;
    const std::string stale = dir.file("stale.sock");
    ASSERT_TRUE(leaveStaleSocket(stale));
    std::string error;
    {
        ControlServer server;
        EXPECT_TRUE(server.open(stale, &error)) << error;
        EXPECT_TRUE(socketAccepts(stale));
        // A live socket is another run's.
        ControlServer second;
        EXPECT_FALSE(second.open(stale, &error));
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
    }
    EXPECT_FALSE(exists(stale));

    const std::string regular = dir.write("notes.txt", "kept\n");
    ControlServer server;
    EXPECT_FALSE(server.open(regular, &error));
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    std::ifstream kept(regular);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");

    EXPECT_FALSE(server.open(dir.file("no/such/folder.sock"), &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// Between runs the controls have nothing to act on.
TEST(RunCommandsWithoutRun, StatusIsIdleAndTheControlsSayNoRun) {
    RunControls controls;
    RunPosition position;
    LabelDisplay display;
    TimeLabel time(display, position);
    time.setTotal(1000);
    const RunCommandTarget target{controls, position, time};
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"status", R"({"ok":true,"state":"idle"})"},
        {" status\r", R"({"ok":true,"state":"idle"})"},
        {"pause", R"({"ok":false,"error":"no run"})"},
        {"resume", R"({"ok":false,"error":"no run"})"},
        {"hold", R"({"ok":false,"error":"no run"})"},
        {"release", R"({"ok":false,"error":"no run"})"},
        {"skip", R"({"ok":false,"error":"no run"})"},
        {"stop", R"({"ok":false,"error":"no run"})"},
        {"", R"({"ok":false,"error":"unknown command"})"},
        {"STATUS", R"({"ok":false,"error":"unknown command"})"},
        {"\x01\xff garbage", R"({"ok":false,"error":"unknown command"})"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.line);
        EXPECT_EQ(answerRunCommand(one.line, target), one.answer);
        EXPECT_EQ(answerWithoutRun(one.line), one.answer);
    }
}

}  // namespace
