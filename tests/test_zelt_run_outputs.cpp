// zelt-run's outputs that cannot be written: the events file, the log on standard output, the
// plot, the timeline. Each failure names the output and the system's reason and ends with
// status 4; a run stops at once with the generator at rest. A FIFO without a reader is waited
// for, said on standard error, before the port is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "SimGenerator.h"
#include "SmallDisk.h"
#include "StatementTestKit.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
constexpr int generousMs = 30000;
constexpr int outputFailed = 4;
// 800 steps of 5 ms: far more events and log lines than a small disk holds.
const char* const longProgram = "dwell 0.005\nrepeat 400\n1000\n2000\nend repeat\n";
constexpr std::size_t longProgramSteps = 800;
const std::string fullDevice = "No space left on device";

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// zelt-run through a shell, so that standard output can go where a user would send it.
Outcome runWithOutputTo(const std::vector<std::string>& args, const std::string& outTarget) {
    std::string command = "exec " + quoted(runnerBinary);
    for (const std::string& arg : args) command += " " + quoted(arg);
    if (!outTarget.empty()) command += " > " + quoted(outTarget);
    return runProcess("/bin/sh", {"-c", command});
}

// A device that takes no byte, as /dev/full does, at `path`: a node of its own where the test may
// make one (so that a fault could only replace that node), else a link to /dev/full.
bool makeFullDevice(const std::string& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) return true;
    return ::symlink("/dev/full", path.c_str()) == 0;
}

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

class ZeltRunOutputs : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }

    std::vector<std::string> runArgs(std::vector<std::string> options) {
        options.insert(options.begin(), {"--port", generator.path()});
        options.push_back(dir.write("long.frq", longProgram));
        return options;
    }
    // Frequencies the last run sent to channel A.
    std::size_t stepsSent() const {
        std::size_t steps = 0;
        for (const sim::Command& cmd : sim::decodeAll(
                 sim::afterLastIdentification(generator.received()), sim::Model{1, 1, 0}))
            if (cmd.kind == sim::Command::Kind::freqA && cmd.value != 0) ++steps;
        return steps;
    }
    bool restingArrives() {
        return waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                         std::chrono::milliseconds(generousMs),
                         [&] { generator.waitForBytes(generator.received().size() + 1, 50); });
    }

    // The run stopped because of the output named `named`, said once and first, and rests.
    void expectRunStoppedBy(const Outcome& result, const std::string& named) {
        EXPECT_EQ(result.status, outputFailed) << result.err;
        const std::vector<std::string> lines = linesOf(result.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "zelt-run: cannot write " + named + ": " + fullDevice);
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(contains(lines[i], "cannot write")) << "said once: " << result.err;
        EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
        EXPECT_LT(stepsSent(), longProgramSteps) << "the run stops at once";
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
};

// Where a run's output goes: an events file of its own, or standard output (the log, or the
// events given as "-").
struct RunOutput {
    const char* what;
    std::vector<std::string> options;  // "FILE" stands for the failing file
    bool onStandardOutput;
};

const RunOutput runOutputs[] = {
    {"events file", {"--events", "FILE"}, false},
    {"log", {"--log"}, true},
    {"events on standard output", {"--events", "-"}, true},
};

std::vector<std::string> withFile(std::vector<std::string> options, const std::string& file) {
    for (std::string& option : options)
        if (option == "FILE") option = file;
    return options;
}

TEST_F(ZeltRunOutputs, RunIntoDevFullStopsAndSaysWhy) {
    for (const RunOutput& output : runOutputs) {
        SCOPED_TRACE(output.what);
        const Outcome result = runWithOutputTo(runArgs(withFile(output.options, "/dev/full")),
                                               output.onStandardOutput ? "/dev/full" : "");
        expectRunStoppedBy(result,
                           output.onStandardOutput ? "the standard output" : quoted("/dev/full"));
    }
}

// A disk that fills while the run plays: the file ends where the disk did, and the run there.
TEST_F(ZeltRunOutputs, RunOnADiskThatFillsStopsAndSaysWhy) {
    for (const RunOutput& output : runOutputs) {
        SCOPED_TRACE(output.what);
        SmallDisk disk(8 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no small disk for this test: " << disk.why();
        const std::string file = disk.folder() + "/run.out";
        const Outcome result = runWithOutputTo(runArgs(withFile(output.options, file)),
                                               output.onStandardOutput ? file : "");
        expectRunStoppedBy(result, output.onStandardOutput ? "the standard output" : quoted(file));
    }
}

// The dry run's outputs: a plot into a device is written there, never replaced by a file; what
// stdio holds for standard output is flushed and checked before the status is settled.
TEST_F(ZeltRunOutputs, DryRunOutputsThatCannotBeWrittenSayWhy) {
    const std::string program =
        dir.write("steps.frq", "dwell 0.001\nrepeat 1000\n1000\nend repeat\n");
    const std::string device = dir.file("full.svg");
    ASSERT_TRUE(makeFullDevice(device));
    SmallDisk disk;
    const bool haveDisk = disk.mounted();
    if (haveDisk) disk.fill();
    const std::string diskPlot = disk.folder() + "/plot.svg";
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string outTarget;
        std::string named;
        bool needsDisk;
    } cases[] = {
        {"plot into a full device", {"--plot", device}, "", quoted(device), false},
        {"timeline to /dev/full", {"--timeline"}, "/dev/full", "the standard output", false},
        {"check to /dev/full", {"--check"}, "/dev/full", "the standard output", false},
        {"plot on a full disk", {"--plot", diskPlot}, "", quoted(diskPlot), true},
        {"timeline on a full disk",
         {"--timeline"},
         disk.folder() + "/t.csv",
         "the standard output",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsDisk && !haveDisk) continue;
        std::vector<std::string> args = c.options;
        args.push_back(program);
        const Outcome result = runWithOutputTo(args, c.outTarget);
        EXPECT_EQ(result.status, outputFailed);
        EXPECT_EQ(result.err, "zelt-run: cannot write " + c.named + ": " + fullDevice + "\n");
    }
    EXPECT_TRUE(isCharacterDevice(device)) << "the device is still a device";
    if (!haveDisk) GTEST_SKIP() << "the full disk's cases need a small disk: " << disk.why();
}

// Reads what a FIFO carries until `part` arrived; false after the bound.
bool readFifoUntil(int fd, const std::string& part, std::string& text) {
    return waitUntil([&] { return contains(text, part); }, std::chrono::milliseconds(generousMs),
                     [&] {
                         pollfd watched{fd, POLLIN, 0};
                         if (poll(&watched, 1, 50) <= 0) return;
                         char buffer[4096];
                         const ssize_t got = read(fd, buffer, sizeof buffer);
                         if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
                     });
}

// Events into a FIFO nobody reads yet: zelt-run says it waits for a reader, before the port is
// touched; a reader lets the run go on, a signal ends the wait with nothing played.
TEST_F(ZeltRunOutputs, FifoWithoutAReaderIsWaitedForAndSaidSo) {
    for (const bool readerComes : {true, false}) {
        SCOPED_TRACE(readerComes ? "a reader comes" : "a signal comes");
        const std::string fifo = dir.file(readerComes ? "events-read" : "events-unread");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        generator.clearReceived();
        RunningChild child(runnerBinary,
                           {"--port", generator.path(), "--events", fifo,
                            dir.write("short.frq", "dwell 0.05\n1000\n2000\n")},
                           Streams{});
        const std::string waiting = "zelt-run: waiting for a reader of '" + fifo + "'\n";
        ASSERT_TRUE(child.until([&](const Outcome& o) { return o.err == waiting; }, generousMs))
            << child.soFar().err;
        EXPECT_TRUE(generator.received().empty()) << "the port is untouched while it waits";
        if (!readerComes) {
            kill(child.pid(), SIGTERM);
            const Outcome result = child.finish(generousMs);
            EXPECT_EQ(result.status, 128 + SIGTERM);
            EXPECT_TRUE(generator.received().empty()) << sim::hex(generator.received());
            continue;
        }
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::string events;
        EXPECT_TRUE(readFifoUntil(reader, "{\"event\":\"end\"", events)) << events;
        const Outcome result = child.finish(generousMs);
        ::close(reader);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, waiting);
        EXPECT_EQ(stepsSent(), 2u);
    }
}

// A reader of the events that opens the FIFO and takes nothing: the run is not held up, and the
// events it never took are named as a failure of the file once the run has ended.
TEST_F(ZeltRunOutputs, EventsAReaderNeverTookAreAFailure) {
    const std::string fifo = dir.file("events");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened before zelt-run, so that it finds its reader; read never.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // 800 steps of 1 ms: more events than a pipe holds.
    const std::string program =
        dir.write("fast.frq", "dwell 0.001\nrepeat 400\n1000\n2000\nend repeat\n");
    const Outcome result =
        runProcess(runnerBinary, {"--port", generator.path(), "--events", fifo, program});
    ::close(reader);
    EXPECT_EQ(result.status, outputFailed);
    EXPECT_EQ(result.err, "zelt-run: cannot write '" + fifo +
                              "': the reader did not take the run's last events\n");
    EXPECT_EQ(stepsSent(), longProgramSteps) << "the run played to its end";
}

}  // namespace
