#include <fcntl.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SimGenerator.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
constexpr int generousMs = 30000;

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/zelt-run-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name)) << text;
        return file(name);
    }

    std::string path;
};

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// Built before fork: after it, the child of a threaded test may not allocate.
class ArgumentVector {
  public:
    ArgumentVector(const std::string& binary, const std::vector<std::string>& args)
        : strings(1, binary) {
        strings.insert(strings.end(), args.begin(), args.end());
        for (std::string& text : strings) pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    [[noreturn]] void exec() {
        execv(pointers[0], pointers.data());
        _exit(127);
    }

  private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// Runs the binary with pipes on all three standard streams. `whileRunning` is called now and
// then with the output so far and may act on the child (e.g. send a signal).
Outcome runProcess(const std::string& binary, const std::vector<std::string>& args,
                   const std::string& input = "",
                   const std::function<void(pid_t, const Outcome&)>& whileRunning = nullptr) {
    ArgumentVector argv(binary, args);
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        argv.exec();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty()) {
        [[maybe_unused]] ssize_t written = write(in[1], input.data(), input.size());
    }
    close(in[1]);

    Outcome result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(generousMs);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        poll(fds, 2, 20);
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(buffer, got);
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        if (whileRunning) whileRunning(child, result);
    }
    if (outOpen || errOpen) kill(child, SIGKILL);  // hung: fail rather than block the suite
    close(out[0]);
    close(err[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    result.status = statusOf(waitStatus);
    return result;
}

// Every stdout line must be a label of the display, nothing else.
void expectOnlyLabels(const std::string& out) {
    const char* captions[] = {
        "Chan A frequency:", "Chan B frequency:", "Chan A duty     :", "Chan B duty     :",
        "Chan A wave     :", "Status          :", "Time       total:"};
    for (const std::string& line : linesOf(out)) {
        bool known = false;
        for (const char* caption : captions) known = known || line.rfind(caption, 0) == 0;
        EXPECT_TRUE(known) << "not a display line: '" << line << "'";
    }
}

class ZeltRun : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(generator.start()) << generator.error(); }
    void TearDown() override { generator.stop(); }

    // The runner copied into a directory of its own, so that zelt.cfg beside it is the test's.
    std::string privateRunner() {
        const std::string copy = dir.file("zelt-run");
        std::system(("cp '" + runnerBinary + "' '" + copy + "'").c_str());
        return copy;
    }

    Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
        return runProcess(runnerBinary, args, input);
    }
    Outcome runOnGenerator(const std::string& program, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--port", generator.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(dir.write("program.frq", program));
        return run(args);
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
};

TEST_F(ZeltRun, ShortProgramPrintsTheDisplayLineByLine) {
    const Outcome result = runOnGenerator("dwell 0.5\n1000\nwave a sine\n");

    EXPECT_EQ(result.status, 0) << result.err;
    expectOnlyLabels(result.out);
    const std::vector<std::string> lines = linesOf(result.out);
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Status          : running")) << result.out;
    EXPECT_TRUE(has("Chan A frequency: 1000.00 HZ")) << result.out;
    EXPECT_TRUE(has("Chan A wave     : sine")) << result.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Status          : stopped");
    EXPECT_TRUE(contains(result.err, "sent x ok")) << "trace lines belong on standard error";
    EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty())
        << "the run sent its commands";
}

// The engine's thread may still be winding down inside the toolkit when the run is over; the
// runner must end cleanly every time, not only most times.
TEST_F(ZeltRun, ManyShortRunsAllEndCleanly) {
    const std::string program = dir.write("short.frq", "dwell 0.05\n1000\n");
    for (int round = 0; round < 30; ++round) {
        const Outcome result = run({"--quiet", "--port", generator.path(), program});
        ASSERT_EQ(result.status, 0) << "round " << round << "\n" << result.err;
    }
}

TEST_F(ZeltRun, FaultyProgramReportsOnStandardErrorAndExitsOne) {
    const Outcome result = runOnGenerator("1000\nbogus 12\n");

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "ERROR: bogus\nnear line 2:\n   bogus 12\n")) << result.err;
    EXPECT_FALSE(contains(result.out, "ERROR")) << result.out;
    EXPECT_FALSE(contains(result.out, "running")) << "a failed check runs nothing";
}

TEST_F(ZeltRun, QuietPrintsOnlyErrors) {
    const Outcome good = runOnGenerator("dwell 0.3\n1000\n", {"--quiet"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "");

    const Outcome bad = runOnGenerator("dwell x\n", {"--quiet"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "ERROR: dwell:syntax error\nnear line 1:\n   dwell x\n");
}

TEST_F(ZeltRun, ExitStatementEndsWithStatusZero) {
    const Outcome result = runOnGenerator("dwell 0.3\n1000\nexit\n2000\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(contains(result.out, "2000")) << result.out;
}

TEST_F(ZeltRun, DashReadsTheProgramFromStandardInput) {
    const Outcome result = run({"--port", generator.path(), "-"}, "dwell 0.5\n1500\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Chan A frequency: 1500.00 HZ\n")) << result.out;

    const Outcome checked = run({"--check", "-"}, "dwell 10\n1000\n");
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, "ok, estimated time 0h0m10s\n");
}

TEST_F(ZeltRun, SilentGeneratorIsReportedAndTheRunGoesOn) {
    sim::Options options;
    options.silent = true;
    sim::Generator silent(options);
    ASSERT_TRUE(silent.start()) << silent.error();

    const Outcome result =
        run({"--port", silent.path(), dir.write("program.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(contains(result.err,
                         "Can't communicate with generator\nPlease make sure that:\n\n-Power is "
                         "connected to the generator\n"))
        << result.err;
    EXPECT_TRUE(contains(result.out, "Status          : stopped")) << result.out;
}

TEST_F(ZeltRun, CheckPrintsTheEstimateAndOpensNoPort) {
    struct Case {
        const char* program;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"dwell 2m\n1000\ndwell 5\n2000\n", 0, "ok, estimated time 0h2m5s\n", ""},
        {"cdwell 100\n50\n", 0, "ok, no time estimate\n", ""},
        {"", 0, "ok, estimated time 0h0m0s\n", ""},
        {"1000\n\nwave b sine\n", 1, "",
         "ERROR: wave:invalid channel\nnear line 3:\n   wave b sine\n"},
    };
    for (const Case& c : cases) {
        const Outcome result =
            run({"--port", generator.path(), "--check", dir.write("check.frq", c.program)});
        EXPECT_EQ(result.status, c.status) << c.program;
        EXPECT_EQ(result.out, c.out) << c.program;
        EXPECT_EQ(result.err, c.err) << c.program;
    }
    EXPECT_TRUE(generator.received().empty()) << "--check must not touch the port";
}

TEST_F(ZeltRun, BadCommandLinesExitTwoWithOneLine) {
    const std::string program = dir.write("ok.frq", "1000\n");
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{}, "no program"},
        {{"--frobnicate", program}, "--frobnicate"},
        {{"--port"}, "--port"},
        {{"--port", "", program}, "--port"},
        {{program, program}, "more than one"},
        {{dir.file("missing.frq")}, "missing.frq"},
        {{"--check", dir.path}, "directory"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, 2) << c.mentions;
        EXPECT_EQ(result.out, "") << c.mentions;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(contains(result.err, c.mentions)) << result.err;
    }
}

TEST_F(ZeltRun, EndlessProgramsEndAtOnceWithTheReason) {
    struct Case {
        std::string binary;
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {runnerBinary, {"--check", "/dev/zero"}, "'/dev/zero'"},
        {runnerBinary, {"--check", "/dev/urandom"}, "'/dev/urandom'"},
        {runnerBinary, {"--port", generator.path(), "/dev/zero"}, "'/dev/zero'"},
        {"/bin/sh", {"-c", "exec \"$0\" --check - </dev/zero", runnerBinary}, "standard input"},
    };
    for (const Case& c : cases) {
        const Outcome result = runProcess(c.binary, c.args);
        EXPECT_EQ(result.status, 2) << c.mentions;
        EXPECT_EQ(result.out, "") << c.mentions;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(contains(result.err, c.mentions)) << result.err;
        EXPECT_TRUE(contains(result.err, "larger than 8 MiB, more than any program")) << result.err;
    }
    EXPECT_TRUE(generator.received().empty()) << "a refused program opens no port";
}

TEST_F(ZeltRun, NulCharacterIsReportedAtItsLine) {
    const char text[] = "1000\n2000 \0 3000\n4000\n";
    const std::string program(text, sizeof text - 1);
    const char* report = "ERROR: program:NUL character\nnear line 2:\n   2000 \n";

    const Outcome checked = run({"--check", dir.write("nul.frq", program)});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, report);

    const Outcome ran = runOnGenerator(program, {"--quiet"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, report);
    EXPECT_TRUE(sim::afterLastIdentification(generator.received()).empty())
        << "a refused program sends nothing";
}

TEST_F(ZeltRun, HelpPrintsTheUsage) {
    const Outcome result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: zelt-run [--port NAME] [--check] [--quiet] PROGRAM\n", 0),
              0u)
        << result.out;
}

TEST_F(ZeltRun, PortComesFromTheSettingsBesideTheExecutable) {
    const std::string runner = privateRunner();
    const std::string program = dir.write("p.frq", "dwell 0.3\n1000\n");

    const Outcome noSettings = runProcess(runner, {program});
    EXPECT_EQ(noSettings.status, 2);
    EXPECT_TRUE(contains(noSettings.err, "no serial port")) << noSettings.err;

    dir.write("zelt.cfg", "port=CO\n");
    EXPECT_EQ(runProcess(runner, {program}).status, 2) << "a port this short is none";

    dir.write("zelt.cfg", "filename=p.frq\nport=" + generator.path() + "\n");
    const Outcome stored = runProcess(runner, {program});
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_TRUE(contains(stored.out, "Status          : stopped")) << stored.out;
    EXPECT_FALSE(contains(stored.err, "Can't communicate")) << stored.err;
}

// In a build tree the window is built in frontend/, next to tools/; its zelt.cfg is the one.
TEST_F(ZeltRun, PortComesFromTheWindowsSettingsInABuildTree) {
    ASSERT_EQ(std::system(
                  ("mkdir -p '" + dir.file("tools") + "' '" + dir.file("frontend") + "'").c_str()),
              0);
    const std::string runner = dir.file("tools/zelt-run");
    ASSERT_EQ(std::system(("cp '" + runnerBinary + "' '" + runner + "'").c_str()), 0);
    const std::string window = dir.write("frontend/zelt", "");
    chmod(window.c_str(), 0755);
    dir.write("frontend/zelt.cfg", "port=" + generator.path() + "\n");
    dir.write("tools/zelt.cfg", "port=/dev/zelt-not-the-windows-port\n");

    const Outcome result = runProcess(runner, {dir.write("p.frq", "dwell 0.3\n1000\n")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(contains(result.err, "Can't communicate")) << result.err;
    EXPECT_FALSE(sim::afterLastIdentification(generator.received()).empty());
}

TEST_F(ZeltRun, InterruptStopsTheRunWithItsRestingState) {
    const std::string program = dir.write("long.frq", "dwell 60\n1000\n");
    bool sent = false;
    const Outcome result =
        runProcess(runnerBinary, {"--port", generator.path(), program}, "",
                   [&](pid_t child, const Outcome& soFar) {
                       if (!sent && contains(soFar.out, "Status          : running")) {
                           kill(child, SIGINT);
                           sent = true;
                       }
                   });
    EXPECT_TRUE(sent);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_FALSE(linesOf(result.out).empty());
    EXPECT_EQ(linesOf(result.out).back(), "Status          : stopped");

    // The resting sequence went out last: reset frame, channel B held low, offset 0.
    const sim::Bytes resting = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                't',  'c',  0x00, 'n',  0x00, 0x00, 0x00, 'O',  0x00};
    auto tail = [&] {
        const sim::Bytes received = generator.received();
        if (received.size() < resting.size()) return received;
        return sim::Bytes(received.end() - static_cast<long>(resting.size()), received.end());
    };
    // The generator's thread may still be reading the last bytes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(generousMs);
    while (tail() != resting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(tail(), resting);
}

TEST_F(ZeltRun, SecondInterruptEndsAtOnce) {
    sim::Options options;
    options.silent = true;  // identification takes long enough to send both
    sim::Generator silent(options);
    ASSERT_TRUE(silent.start()) << silent.error();
    const std::string program = dir.write("long.frq", "dwell 60\n1000\n");
    bool sent = false;
    const Outcome result =
        runProcess(runnerBinary, {"--port", silent.path(), program}, "",
                   [&](pid_t child, const Outcome& soFar) {
                       if (!sent && contains(soFar.err, "sent x ok")) {
                           kill(child, SIGINT);
                           // Two signals sent at once may merge into one.
                           std::this_thread::sleep_for(std::chrono::milliseconds(30));
                           kill(child, SIGINT);
                           sent = true;
                       }
                   });
    EXPECT_TRUE(sent);
    EXPECT_EQ(result.status, 130) << result.err;
}

// Every example that ships must pass its check.
TEST(ZeltRunExamples, EveryExamplePassesTheCheck) {
    glob_t found{};
    glob(ZELT_SOURCE_DIR "/examples/*.frq", 0, nullptr, &found);
    std::vector<std::string> examples(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    if (examples.empty()) GTEST_SKIP() << "no examples yet";
    for (const std::string& example : examples) {
        const Outcome result = runProcess(runnerBinary, {"--check", example});
        EXPECT_EQ(result.status, 0) << example << "\n" << result.err;
        EXPECT_TRUE(contains(result.out, "ok, ")) << example;
    }
}

// Keys at a terminal: the runner on a pseudo-terminal, the test typing.
class ZeltRunAtTerminal : public ZeltRun {
  protected:
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
        ZeltRun::TearDown();
    }

    bool start(const std::string& program) {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
        const std::string path = dir.write("keys.frq", program);
        ArgumentVector argv(runnerBinary, {"--port", generator.path(), path});
        child = fork();
        if (child == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            close(master);
            close(slave);
            argv.exec();
        }
        return child > 0;
    }

    // Reads the terminal until `text` shows up; false after the time limit.
    bool waitFor(const std::string& text) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(generousMs);
        while (!contains(screen, text) && std::chrono::steady_clock::now() < deadline) {
            pollfd fd = {master, POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                char buffer[1024];
                const ssize_t got = read(master, buffer, sizeof buffer);
                if (got <= 0) return false;
                screen.append(buffer, got);
            }
        }
        return contains(screen, text);
    }

    void press(char key) { ASSERT_EQ(write(master, &key, 1), 1); }

    int master = -1;
    int slave = -1;
    pid_t child = -1;
    std::string screen;
};

TEST_F(ZeltRunAtTerminal, KeysActLikeTheToolsAndTheTerminalIsRestored) {
    ASSERT_TRUE(start("dwell 60\n1000\n2000\n"));
    ASSERT_TRUE(waitFor("Status          : running")) << screen;

    press('h');
    EXPECT_TRUE(waitFor("Status          : Hold")) << screen;
    press('p');  // refused while held
    press('h');
    EXPECT_TRUE(waitFor("Status          : Running")) << screen;
    EXPECT_FALSE(contains(screen, "Paused")) << screen;

    press('p');
    EXPECT_TRUE(waitFor("Status          : Paused")) << screen;
    press('r');
    screen.clear();
    EXPECT_TRUE(waitFor("Status          : Running")) << screen;

    press('s');  // the minute-long wait on 1000 Hz ends at once
    EXPECT_TRUE(waitFor("Chan A frequency: 2000.00 HZ")) << screen;

    press('q');
    EXPECT_TRUE(waitFor("Status          : stopped")) << screen;
    int waitStatus = 0;
    ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
    child = -1;
    EXPECT_EQ(statusOf(waitStatus), 0);

    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo restored";
    EXPECT_TRUE(after.c_lflag & ICANON) << "line mode restored";
}

}  // namespace
