#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "OutputPump.h"

namespace {

// A pipe; the test reads its end when it chooses to.
struct Pipe {
    Pipe() {
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        signal(SIGPIPE, SIG_IGN);  // as zelt-run does: a closed reader shows as EPIPE
    }
    ~Pipe() {
        for (int end : ends)
            if (end >= 0) close(end);
    }
    std::string readAll() {
        std::string text;
        char buffer[65536];
        pollfd fd{ends[0], POLLIN, 0};
        while (poll(&fd, 1, 100) > 0) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    void closeReader() {
        close(ends[0]);
        ends[0] = -1;
    }
    int ends[2] = {-1, -1};
};

TEST(OutputPump, LinesGoOutInOrder) {
    Pipe pipe;
    OutputPump pump(pipe.ends[1]);
    for (int i = 0; i < 100; ++i) pump.line("line " + std::to_string(i), i % 3);
    EXPECT_TRUE(pump.finish(10000));
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(pipe.readAll(), expected);
    EXPECT_EQ(pump.merged(), 0u);
}

// Nobody reads for a while: the writer never blocks, and what finally gets out ends with the
// newest line of every kind, in order, and every line without a kind.
TEST(OutputPump, AStalledReaderGetsTheLastStateOfEveryKind) {
    Pipe pipe;
    OutputPump pump(pipe.ends[1], 16);
    const std::string filler(200, 'f');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) pump.line(filler + std::to_string(i), i % 4);
    pump.line("report", OutputPump::noKind);
    pump.line("last of kind 1", 1);
    const double queued =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(queued, 5.0) << "queueing must not wait for the reader";
    EXPECT_GT(pump.merged(), 0u);

    std::string got = pipe.readAll();  // the pipe was full; now it drains
    EXPECT_TRUE(pump.finish(10000));
    got += pipe.readAll();
    const std::size_t report = got.rfind("report\n");
    ASSERT_NE(report, std::string::npos);
    EXPECT_NE(got.find(filler + "19999\n"), std::string::npos) << "kind 3's last line";
    EXPECT_NE(got.find(filler + "19998\n"), std::string::npos) << "kind 2's last line";
    EXPECT_NE(got.find(filler + "19996\n"), std::string::npos) << "kind 0's last line";
    EXPECT_EQ(got.substr(got.size() - 15), "last of kind 1\n");
}

TEST(OutputPump, FinishGivesUpOnAReaderThatTakesNothing) {
    Pipe pipe;
    OutputPump pump(pipe.ends[1]);
    const std::string big(4096, 'x');
    for (int i = 0; i < 64; ++i) pump.line(big, OutputPump::noKind);  // more than a pipe holds
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pump.finish(200));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

TEST(OutputPump, AClosedReaderIsNoticedAndSignalled) {
    Pipe pipe;
    OutputPump pump(pipe.ends[1]);
    pipe.closeReader();
    pump.line("into the void");
    pollfd closed{pump.closedFd(), POLLIN, 0};
    ASSERT_EQ(poll(&closed, 1, 10000), 1) << "the closed reader was not signalled";
    EXPECT_TRUE(pump.closed());
    pump.line("dropped");
    EXPECT_FALSE(pump.finish(1000));
}

}  // namespace
