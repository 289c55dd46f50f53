// Every way zelt-run can be ended leaves the generator at rest: every signal whose default would
// end the process, an output that fails for any reason, a signal during the identification, a
// background job; and what a user hands it (a file with a byte order mark) is read as meant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "SimGenerator.h"
#include "StatementTestKit.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
constexpr int generousMs = 30000;
const char* const longProgram = "dwell 60\n1000\n2000\n";

class ZeltRunEndings : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }

    std::vector<std::string> args(const char* program) {
        return {"--port", generator.path(), dir.write("program.frq", program)};
    }
    // The program's first frequency (a nonzero tuning word on channel A) reached the generator.
    bool startSent() {
        for (const sim::Command& cmd : sim::decodeAll(
                 sim::afterLastIdentification(generator.received()), sim::Model{1, 1, 0}))
            if (cmd.kind == sim::Command::Kind::freqA && cmd.value != 0) return true;
        return false;
    }
    bool restingArrives() {
        return waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                         std::chrono::milliseconds(generousMs), [&] { nextBytes(); });
    }
    void nextBytes() { generator.waitForBytes(generator.received().size() + 1, 50); }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
};

struct SignalClass {
    const char* name;
    std::vector<int> signals;  // sent back to back
    int status;
};

class EverySignalEndsTheRun : public ZeltRunEndings,
                              public ::testing::WithParamInterface<SignalClass> {};

// Timers, limits, I/O, power, the real-time signals, a hand-sent SIGPIPE: each ends the run like
// SIGTERM, with one resting sequence and 128 + its number.
TEST_P(EverySignalEndsTheRun, WithOneRestingSequenceAndItsStatus) {
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    ASSERT_TRUE(child.until(
        [](const Outcome& o) { return contains(o.out, "Chan A frequency: 1000.00 HZ"); },
        generousMs))
        << child.soFar().err;
    for (int number : GetParam().signals) kill(child.pid(), number);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
    EXPECT_EQ(linesOf(result.out).back(), "Status          : stopped");
}

INSTANTIATE_TEST_SUITE_P(
    ZeltRun, EverySignalEndsTheRun,
    ::testing::Values(SignalClass{"alarm", {SIGALRM}, 128 + SIGALRM},
                      SignalClass{"virtualAlarm", {SIGVTALRM}, 128 + SIGVTALRM},
                      SignalClass{"profiling", {SIGPROF}, 128 + SIGPROF},
                      SignalClass{"cpuLimit", {SIGXCPU}, 128 + SIGXCPU},
                      SignalClass{"fileSizeLimit", {SIGXFSZ}, 128 + SIGXFSZ},
                      SignalClass{"io", {SIGIO}, 128 + SIGIO},
                      SignalClass{"power", {SIGPWR}, 128 + SIGPWR},
                      SignalClass{"stackFault", {SIGSTKFLT}, 128 + SIGSTKFLT},
                      SignalClass{"firstRealTime", {SIGRTMIN}, 128 + SIGRTMIN},
                      SignalClass{"lastRealTime", {SIGRTMAX}, 128 + SIGRTMAX},
                      SignalClass{"pipeByHand", {SIGPIPE}, 128 + SIGPIPE},
                      // Pending together, the lower number is delivered first.
                      SignalClass{"alarmDuringInterrupt", {SIGINT, SIGALRM}, 128 + SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

// nohup: a hang-up ignored by whoever started zelt-run stays ignored; SIGTERM still ends it.
TEST_F(ZeltRunEndings, IgnoredHangUpStaysIgnored) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    RunningChild child(runnerBinary, args(longProgram), Streams{});
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(child.until(
        [](const Outcome& o) { return contains(o.out, "Chan A frequency: 1000.00 HZ"); },
        generousMs));
    kill(child.pid(), SIGHUP);
    kill(child.pid(), SIGTERM);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
    EXPECT_TRUE(restingArrives());
}

// An output that fails for another reason than a reader gone says why, with the status of a
// closed output.
TEST_F(ZeltRunEndings, FullOutputSaysWhyAndRests) {
    std::string command = "exec '" + runnerBinary + "'";
    for (const std::string& arg : args("dwell 0.5\n1000\n2000\n")) command += " '" + arg + "'";
    const Outcome result = runProcess("/bin/sh", {"-c", command + " > /dev/full"});
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.err, "zelt-run: cannot write the output: No space left on device\n");
    EXPECT_TRUE(restingArrives());
}

// Ctrl-C while a silent generator is being asked who it is: the signal's status, not "no
// answer".
TEST_F(ZeltRunEndings, SignalDuringTheIdentificationWins) {
    sim::Options options;
    options.silent = true;
    sim::Generator silent(options);
    ASSERT_TRUE(silent.start()) << silent.error();
    RunningChild child(runnerBinary, {"--port", silent.path(), dir.write("p.frq", longProgram)},
                       Streams{});
    ASSERT_TRUE(
        child.until([&](const Outcome&) { return !silent.received().empty(); }, generousMs));
    kill(child.pid(), SIGINT);
    const Outcome result = child.finish(generousMs);
    EXPECT_EQ(result.status, 128 + SIGINT) << result.err;
    EXPECT_EQ(result.out, "");
}

// A byte order mark at the start of a file is no part of the program.
TEST_F(ZeltRunEndings, ByteOrderMarkAtTheStartIsSkipped) {
    const std::string program = dir.write("bom.frq", "\xEF\xBB\xBFprogram a\ndwell 1\n1000\n");
    const Outcome checked = runProcess(runnerBinary, {"--check", program});
    EXPECT_EQ(checked.status, 0) << checked.err;
    const Outcome played = runProcess(runnerBinary, {"--port", generator.path(), program});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(contains(played.out, "Chan A frequency: 1000.00 HZ")) << played.out;
    // Elsewhere the same bytes are a fault.
    const Outcome inside = runProcess(
        runnerBinary, {"--check", dir.write("mid.frq", "1000\n\xEF\xBB\xBFprogram a\n")});
    EXPECT_EQ(inside.status, 1);
}

// zelt-run started with & from an interactive shell: a process group of its own that is not
// the terminal's foreground, input the terminal, output to a file. It plays, leaves the
// terminal's modes alone, and SIGTERM ends it with the resting sequence.
TEST_F(ZeltRunEndings, BackgroundJobPlaysLeavesTheTerminalAloneAndEndsBySignal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const std::string output = dir.file("out.txt");
    ArgumentVector argv(runnerBinary, args(longProgram));
    int pidPipe[2];
    ASSERT_EQ(pipe(pidPipe), 0);

    // The "shell": leads the terminal's session, starts the job in the background and reports
    // how it ended (100 when it was stopped instead).
    const pid_t shell = fork();
    if (shell == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(slave, 0);
            dup2(out, 1);
            dup2(out, 2);
            argv.exec();
        }
        setpgid(job, job);
        [[maybe_unused]] const ssize_t told = write(pidPipe[1], &job, sizeof job);
        int status = 0;
        waitpid(job, &status, WUNTRACED);
        _exit(WIFSTOPPED(status) ? 100 : statusOf(status));
    }
    close(pidPipe[1]);
    pid_t job = -1;
    ASSERT_EQ(read(pidPipe[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
    close(pidPipe[0]);

    const std::chrono::milliseconds bound(generousMs);
    waitUntil([&] { return startSent(); }, bound, [&] { nextBytes(); });
    EXPECT_TRUE(startSent()) << "the background job did not play";
    kill(job, SIGTERM);
    int status = -1;
    if (!waitUntil([&] { return waitpid(shell, &status, WNOHANG) != 0; }, bound,
                   [&] { nextBytes(); })) {
        kill(job, SIGKILL);
        kill(shell, SIGKILL);
        waitpid(shell, &status, 0);
    }
    EXPECT_EQ(statusOf(status), 128 + SIGTERM);
    EXPECT_TRUE(restingArrives());
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "the terminal's modes were changed";
    close(master);
    close(slave);
}

}  // namespace
