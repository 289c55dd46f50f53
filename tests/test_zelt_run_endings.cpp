// Every way zelt-run can be ended leaves the generator at rest: every signal whose default would
// end the process, a signal during the identification, a background job (outputs that fail:
// test_zelt_run_outputs.cpp); and what a user hands it (a file with a byte order mark) is read as
// meant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "SimGenerator.h"
#include "StatementTestKit.h"
#include "VirtualScreen.h"
#include "engine/StartPoint.h"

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
    // The same, printing the display's labels line by line.
    std::vector<std::string> labelArgs(const char* program) {
        std::vector<std::string> all = args(program);
        all.insert(all.begin(), "--labels");
        return all;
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
    RunningChild child(runnerBinary, labelArgs(longProgram), Streams{});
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

// A run stopped by a signal says how to resume it, and the command it gives plays the stopped
// step again from its beginning, with the generator in the state it had.
TEST_F(ZeltRunEndings, StoppedRunTellsHowToResumeAndResumesThere) {
    // Stopped in its second step: going on from inside the first would only run it again.
    const std::string program =
        dir.write("program.frq", "pulse 5 20\ndwell 0.05\n1000\ndwell 60\n2000\n3000\n");
    RunningChild child(runnerBinary, {"--labels", "--port", generator.path(), program}, Streams{});
    ASSERT_TRUE(child.until(
        [](const Outcome& o) { return contains(o.out, "Chan A frequency: 2000.00 HZ"); },
        generousMs))
        << child.soFar().err;
    kill(child.pid(), SIGTERM);
    const Outcome stopped = child.finish(generousMs);
    EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.err;
    const std::string hint =
        "zelt-run: to resume: zelt-run --port " + generator.path() + " --start-at ";
    const std::size_t at = stopped.err.find(hint);
    ASSERT_NE(at, std::string::npos) << stopped.err;
    const std::string rest = stopped.err.substr(at + hint.size());
    const std::string startAt = rest.substr(0, rest.find(' '));
    // Stopped inside the second step (50 ms on): the hint keeps the millisecond, in the form
    // --start-at reads back exactly.
    std::int64_t ms = -1;
    ASSERT_TRUE(parseStartTime(startAt, &ms)) << startAt;
    EXPECT_EQ(startTimeText(ms), startAt);
    EXPECT_GE(ms, 50) << startAt;
    EXPECT_LT(ms, 60050) << startAt;
    EXPECT_EQ(rest.substr(startAt.size()), " " + program + "\n") << stopped.err;

    // The resumed run plays 2000 Hz again; end it as soon as it does.
    RunningChild resumed(runnerBinary,
                         {"--labels", "--port", generator.path(), "--start-at", startAt, program},
                         Streams{});
    ASSERT_TRUE(resumed.until(
        [](const Outcome& o) { return contains(o.out, "Chan A frequency: 2000.00 HZ"); },
        generousMs))
        << resumed.soFar().err;
    EXPECT_TRUE(contains(resumed.soFar().out, "Chan B frequency: 5.00 HZ"))
        << "the display shows the state the run had: " << resumed.soFar().out;
    kill(resumed.pid(), SIGTERM);
    const Outcome second = resumed.finish(generousMs);
    EXPECT_EQ(second.status, 128 + SIGTERM) << second.err;
    EXPECT_TRUE(restingArrives()) << sim::hex(generator.received());
}

// nohup: a hang-up ignored by whoever started zelt-run stays ignored; SIGTERM still ends it.
// With the events on standard output the display is silent, but the hint still comes, on
// standard error.
TEST_F(ZeltRunEndings, EventsOnStandardOutputStillGetTheResumeHint) {
    const std::string program =
        dir.write("program.frq", "dwell 0.05\n1000\ndwell 60\n2000\n3000\n");
    RunningChild child(runnerBinary, {"--events", "-", "--port", generator.path(), program},
                       Streams{});
    ASSERT_TRUE(
        child.until([](const Outcome& o) { return contains(o.out, "\"hz\":2000"); }, generousMs))
        << child.soFar().err;
    kill(child.pid(), SIGTERM);
    const Outcome stopped = child.finish(generousMs);
    EXPECT_EQ(stopped.status, 128 + SIGTERM) << stopped.err;
    const std::regex hint("zelt-run: to resume: zelt-run --port " + generator.path() +
                          " --start-at 0h[01]m\\d+(\\.\\d{3})?s " + program + "\n");
    EXPECT_TRUE(std::regex_search(stopped.err, hint)) << stopped.err;
    EXPECT_FALSE(contains(stopped.out, "to resume")) << "the events alone on standard output";
}

TEST_F(ZeltRunEndings, IgnoredHangUpStaysIgnored) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    RunningChild child(runnerBinary, labelArgs(longProgram), Streams{});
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
    const Outcome played =
        runProcess(runnerBinary, {"--labels", "--port", generator.path(), program});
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

// A shell in miniature on a pseudo-terminal: it leads the terminal's session, runs zelt-run as
// a foreground job in a process group of its own, takes the terminal back when the job stops
// (telling the test "s") and gives it back on the test's "f" (fg), or lets it go on in the
// background on "b" (bg) until the next "f", then tells the job's exit status. Only calls that are
// safe after fork in a threaded process.
class JobShell {
  public:
    JobShell(const std::string& binary, const std::vector<std::string>& args) {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        ArgumentVector argv(binary, args);
        int toShell[2], fromShell[2];
        if (pipe(toShell) != 0 || pipe(fromShell) != 0) return;
        shell = fork();
        if (shell == 0) {
            close(master);
            close(toShell[1]);
            close(fromShell[0]);
            run(argv, toShell[0], fromShell[1]);
        }
        close(toShell[0]);
        close(fromShell[1]);
        commands = toShell[1];
        reports = fromShell[0];
        // The job's process id comes first on the report pipe.
        pollfd watched{reports, POLLIN, 0};
        if (shell > 0 && poll(&watched, 1, generousMs) > 0 &&
            read(reports, &job, sizeof job) != static_cast<ssize_t>(sizeof job))
            job = -1;
    }
    ~JobShell() {
        if (job > 0) kill(-job, SIGKILL);
        if (shell > 0) {
            kill(shell, SIGKILL);
            waitpid(shell, nullptr, 0);
        }
        for (int fd : {master, slave, commands, reports})
            if (fd >= 0) close(fd);
    }

    bool started() const { return shell > 0 && job > 0; }
    void press(char key) { ASSERT_EQ(write(master, &key, 1), 1); }
    void foreground() { ASSERT_EQ(write(commands, "f", 1), 1); }
    void background() { ASSERT_EQ(write(commands, "b", 1), 1); }
    termios modes() const {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }

    // Reads the terminal and the shell's reports until `reached` holds; false after the bound.
    bool until(const std::function<bool()>& reached, int boundMs) {
        return waitUntil(reached, std::chrono::milliseconds(boundMs), [this] { readSome(); });
    }

    std::string screen;  // everything the job wrote to the terminal
    std::string told;    // the shell's reports: "s" for each stop, then "x" and the status byte

  private:
    // Takes what the terminal and the shell have written, waiting 20 ms at most.
    void readSome() {
        pollfd watched[2] = {{master, POLLIN, 0}, {reports, POLLIN, 0}};
        if (poll(watched, 2, 20) <= 0) return;
        char bytes[1024];
        if (watched[0].revents & POLLIN) {
            const ssize_t got = read(master, bytes, sizeof bytes);
            if (got > 0) screen.append(bytes, static_cast<std::size_t>(got));
        }
        if (watched[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t got = read(reports, bytes, sizeof bytes);
            if (got > 0) told.append(bytes, static_cast<std::size_t>(got));
        }
    }

    [[noreturn]] void run(ArgumentVector& argv, int commandsIn, int reportsOut) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGTTOU, &ignore, nullptr);  // a shell gives the terminal away from behind
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            tcsetpgrp(slave, getpid());
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigaction(SIGTTOU, &standard, nullptr);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(slave);
            close(commandsIn);
            close(reportsOut);
            argv.exec();
        }
        setpgid(child, child);
        tcsetpgrp(slave, child);
        [[maybe_unused]] ssize_t io = write(reportsOut, &child, sizeof child);
        for (;;) {
            int status = 0;
            if (waitpid(child, &status, WUNTRACED) != child) _exit(1);
            if (!WIFSTOPPED(status)) {
                const char exited[2] = {'x', static_cast<char>(statusOf(status))};
                io = write(reportsOut, exited, 2);
                _exit(0);
            }
            tcsetpgrp(slave, getpgrp());
            io = write(reportsOut, "s", 1);
            char command = 0;
            if (read(commandsIn, &command, 1) != 1) _exit(1);
            if (command == 'b') {  // bg: on in the background, until the next "f"
                kill(-child, SIGCONT);
                if (read(commandsIn, &command, 1) != 1) _exit(1);
            }
            tcsetpgrp(slave, child);
            kill(-child, SIGCONT);
        }
    }

    int master = -1;
    int slave = -1;
    pid_t shell = -1;
    pid_t job = -1;
    int commands = -1;
    int reports = -1;
};

// The xterm cursor's last word on the screen is "shown".
bool cursorShown(const std::string& screen) {
    const std::size_t shown = screen.rfind("\x1b[?25h");
    const std::size_t hidden = screen.rfind("\x1b[?25l");
    return shown != std::string::npos && (hidden == std::string::npos || shown > hidden);
}

// Ctrl-Z during the live display, then fg, twice: while stopped the terminal has its line
// modes and its cursor back; after fg the keys are single keys again (q without Enter, no
// echo), the cursor is hidden again and the display is drawn afresh; q ends the run at rest.
TEST_F(ZeltRunEndings, CtrlZThenForegroundGivesKeysAndDisplayBack) {
    setenv("TERM", "xterm", 1);  // the live display's capabilities; CI may have no TERM at all
    JobShell shell(runnerBinary, args(longProgram));
    ASSERT_TRUE(shell.started());
    const auto singleKeys = [&] {
        const termios now = shell.modes();
        return (now.c_lflag & (ICANON | ECHO)) == 0;
    };
    const auto lineModes = [&] {
        const termios now = shell.modes();
        return (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
    };
    ASSERT_TRUE(
        shell.until([&] { return contains(shell.screen, "channel A  1000.00 HZ"); }, generousMs))
        << shell.screen;
    EXPECT_TRUE(singleKeys());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        shell.press('\x1a');  // Ctrl-Z: the terminal's own SIGTSTP to the foreground job
        ASSERT_TRUE(shell.until(
            [&] { return shell.told.size() == static_cast<std::size_t>(round); }, generousMs))
            << "the job did not stop\n"
            << shell.screen;
        EXPECT_EQ(shell.told.back(), 's');
        EXPECT_TRUE(lineModes()) << "line modes while stopped";
        // The cursor's return was written before the stop.
        EXPECT_TRUE(shell.until([&] { return cursorShown(shell.screen); }, generousMs))
            << "the cursor stays hidden while stopped";
        const std::size_t stoppedAt = shell.screen.size();

        shell.foreground();
        EXPECT_TRUE(shell.until(singleKeys, generousMs)) << "keys need Enter after fg";
        EXPECT_TRUE(shell.until(
            [&] {
                const std::size_t hidden = shell.screen.find("\x1b[?25l", stoppedAt);
                return hidden != std::string::npos &&
                       shell.screen.find("channel A  1000.00 HZ", hidden) != std::string::npos;
            },
            generousMs))
            << "no fresh frame after fg:\n"
            << shell.screen.substr(stoppedAt);
    }
    const std::size_t beforeQ = shell.screen.size();
    shell.press('q');
    ASSERT_TRUE(shell.until([&] { return shell.told.size() == 4; }, generousMs))
        << "q without Enter did not end the run\n"
        << shell.screen.substr(beforeQ);
    EXPECT_EQ(shell.told.substr(2), std::string("x") + '\0');
    EXPECT_TRUE(restingArrives());
    EXPECT_TRUE(lineModes()) << "line modes at the end";
    EXPECT_TRUE(shell.until([&] { return cursorShown(shell.screen); }, generousMs));
}

// Ctrl-Z, Enter at the stopped job's prompt, bg, Enter again while it plays in the background,
// then fg: the terminal echoed every Enter, yet the display drew nothing while the shell had
// the terminal, and after fg its frame is whole below the echoed lines: one copy from before
// the stop, one live, nothing in between.
TEST_F(ZeltRunEndings, AfterBackgroundAndForegroundTheFrameIsDrawnOnceAndWhole) {
    setenv("TERM", "xterm", 1);
    std::string steps = "dwell 0.3\n";
    for (int i = 0; i < 400; ++i) steps += std::to_string(1000 + i) + "\n";
    JobShell shell(runnerBinary, args(steps.c_str()));
    ASSERT_TRUE(shell.started());
    const auto frameRows = [&] {
        VirtualScreen screen(80, 24);
        screen.feed(shell.screen);
        return screen.history();
    };
    const auto channelRows = [&] {
        int found = 0;
        for (const std::string& row : frameRows()) found += row.rfind("channel A", 0) == 0;
        return found;
    };
    // Two more steps played: the run went on for longer than a frame takes.
    const auto twoMoreSteps = [&] {
        const std::size_t before = generator.received().size();
        return shell.until([&] { return generator.received().size() >= before + 20; }, generousMs);
    };
    ASSERT_TRUE(shell.until([&] { return contains(shell.screen, "keys  p pause"); }, generousMs))
        << shell.screen;
    shell.press('\x1a');
    ASSERT_TRUE(shell.until([&] { return shell.told == "s"; }, generousMs)) << shell.screen;
    shell.press('\r');
    shell.background();
    ASSERT_TRUE(twoMoreSteps()) << "the job did not go on in the background";
    shell.press('\r');
    shell.press('\r');
    ASSERT_TRUE(twoMoreSteps());
    EXPECT_EQ(channelRows(), 1) << "drawn in the background:\n" << shell.screen;
    // The live frame: the screen's last seven rows, in order.
    const auto liveFrameWhole = [&] {
        std::vector<std::string> rows = frameRows();
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        const std::vector<std::string> starts = {"channel A", "channel B", "offset", "print",
                                                 "line ",     "[",         "keys"};
        if (rows.size() < starts.size()) return false;
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (rows[rows.size() - starts.size() + i].rfind(starts[i], 0) != 0) return false;
        return true;
    };
    shell.foreground();
    EXPECT_TRUE(shell.until([&] { return channelRows() == 2 && liveFrameWhole(); }, generousMs))
        << shell.screen;
    EXPECT_EQ(channelRows(), 2) << shell.screen;
    shell.press('q');
    EXPECT_TRUE(shell.until([&] { return shell.told.size() == 3; }, generousMs));
    EXPECT_TRUE(restingArrives());
}

}  // namespace
