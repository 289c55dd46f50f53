// zelt-run's live display as a user sees it: the runner on a pseudo-terminal of a chosen size,
// its output fed into a screen in memory, the test typing keys and sending signals.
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
#include "TextWidth.h"
#include "VirtualScreen.h"

namespace {

const std::string runnerBinary = ZELT_BINARY_DIR "/tools/zelt-run";
constexpr int generousMs = 30000;

int rowsStartingWith(const std::vector<std::string>& rows, const std::string& start) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.rfind(start, 0) == 0;
    }));
}

bool anyRow(const std::vector<std::string>& rows, const std::string& part) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(part) != std::string::npos; });
}

// The screen's rows without the blank ones at the bottom.
std::vector<std::string> shownRows(const VirtualScreen& screen) {
    std::vector<std::string> rows = screen.rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

class LiveTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        // The display's capabilities come from the terminfo entry; CI may have no TERM at all.
        setenv("TERM", "xterm", 1);
        ASSERT_TRUE(generator.start()) << generator.error();
    }
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
        generator.stop();
    }

    // Starts the runner on a terminal `columns` x `rows`; standard input is the terminal, or
    // /dev/null when `keys` is false.
    void start(const std::string& program, int columns, int rows, bool keys = true) {
        screen = VirtualScreen(columns, rows);
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ArgumentVector argv(runnerBinary,
                            {"--port", generator.path(), dir.write("live.frq", program)});
        const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
        child = fork();
        if (child == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(keys ? slave : nothing, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            close(master);
            close(slave);
            argv.exec();
        }
        close(nothing);
        close(slave);
        ASSERT_GT(child, 0);
    }

    // Takes what the runner wrote, waiting 20 ms at most.
    void readSome() {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 20) <= 0) return;
        char bytes[4096];
        const ssize_t got = read(master, bytes, sizeof bytes);
        if (got > 0) screen.feed(std::string(bytes, static_cast<std::size_t>(got)));
    }

    bool until(const std::function<bool()>& reached) {
        return waitUntil(reached, std::chrono::milliseconds(generousMs), [this] { readSome(); });
    }
    bool shows(const std::string& part) {
        return until([&] { return anyRow(screen.rows(), part); });
    }

    void press(char key) { ASSERT_EQ(write(master, &key, 1), 1); }
    void resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        screen.resize(columns, rows);
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    }

    // Waits for the runner's exit and for what it wrote last; its exit status, -1 after the bound.
    int exitStatus() {
        int status = 0;
        pid_t ended = 0;
        until([&] {
            ended = waitpid(child, &status, WNOHANG);
            return ended == child;
        });
        if (ended != child) return -1;
        child = -1;
        // What is still in the terminal's buffer.
        for (int i = 0; i < 10; ++i) readSome();
        return statusOf(status);
    }

    std::string screenText() const { return "\n" + screen.text(); }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
    VirtualScreen screen{80, 24};
    int master = -1;
    pid_t child = -1;
};

// While one step plays for a long time, the time left, the step's time left and the played time
// move every second, whatever statement made the wait.
TEST_F(LiveTerminal, TimesMoveEverySecondThroughLongWaits) {
    const struct {
        const char* program;
        std::vector<const char*> later;  // shown a little over two seconds in
    } cases[] = {
        {"dwell 60\n1000\n", {"0h0m58s left of 0h1m0s", "step 0h0m58s left"}},
        {"cdwell 60\n1\n", {"0h0m58s left of 0h1m0s", "step 0h0m58s left"}},
        {"dwell 30\nrepeat 2\n1000\nend repeat\n", {"0h0m58s left of 0h1m0s", "step 0h0m28s left"}},
        {"dwell 60\nlabel a\n1000\ngoto a\n", {"time  played 0h0m2s", "step 0h0m58s left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        start(c.program, 80, 24);
        for (const char* text : c.later) EXPECT_TRUE(shows(text)) << screenText();
        press('q');
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_EQ(shownRows(screen).back(), "stopped") << screenText();
        close(master);
        master = -1;
    }
}

// Skip ends the step: the time left drops to what the next steps take. The program's print stays
// in its place to the end, and the last frame says how the run ended.
TEST_F(LiveTerminal, SkipDropsTheTimeLeftToTheNextStep) {
    start("print hello there\ndwell 60\n1000\ndwell 10\n2000\n", 80, 24);
    // The run's time left is cut to whole seconds, as every view tells it; the step's is not.
    ASSERT_TRUE(shows("0h1m9s left of 0h1m10s  step 0h1m0s left")) << screenText();
    press('s');
    EXPECT_TRUE(shows("0h0m9s left of 0h1m10s  step 0h0m10s left")) << screenText();
    EXPECT_TRUE(shows("line 5: 2000")) << screenText();
    press('q');
    EXPECT_EQ(exitStatus(), 0);
    const std::vector<std::string> rows = shownRows(screen);
    ASSERT_GE(rows.size(), 7u) << screenText();
    // Below the last frame only the hint on how to resume, folded over the rows it needs.
    const auto last = std::find(rows.rbegin(), rows.rend(), "stopped");
    ASSERT_NE(last, rows.rend()) << screenText();
    std::string below;
    for (auto row = last.base(); row != rows.end(); ++row) below += *row;
    EXPECT_EQ(below.rfind("zelt-run: to resume: zelt-run --port " + generator.path(), 0), 0u)
        << screenText();
    EXPECT_TRUE(anyRow(rows, "print      hello there")) << screenText();
    EXPECT_TRUE(anyRow(rows, "status stopped")) << screenText();
    EXPECT_EQ(rowsStartingWith(rows, "channel A"), 1)
        << "one frame, redrawn in place" << screenText();
    EXPECT_TRUE(screen.cursorVisible());
}

// Every way a run ends: the final frame's last line says which, what a signal or a fault adds
// comes below it and stays, and the frame is there once.
TEST_F(LiveTerminal, TheLastFrameSaysHowTheRunEnded) {
    const std::vector<std::string> none;
    const struct {
        const char* name;
        const char* program;
        std::function<void()> act;
        int status;
        std::string ended;
        std::vector<std::string> below;
    } cases[] = {{"finished", "dwell 0.3\n1000\n", nullptr, 0, "finished", none},
                 {"stopped", "dwell 60\n1000\n", [this] { press('q'); }, 0, "stopped", none},
                 {"ctrlC",
                  "dwell 60\n1000\n",
                  [this] { press('\x03'); },
                  130,
                  "stopped by signal 2",
                  {"zelt-run: stopping (Interrupt)"}},
                 {"terminated",
                  "dwell 60\n1000\n",
                  [this] { kill(child, SIGTERM); },
                  128 + SIGTERM,
                  "stopped by signal 15",
                  {"zelt-run: stopping (Terminated)"}},
                 {"fault",
                  "dwell 0.3\n1000\n90000000\n",
                  nullptr,
                  1,
                  "fault in line 3: Frequency out of range",
                  {"ERROR: Frequency out of range", "near line 3:", "   90000000"}},
                 // Last: the generator is gone for good.
                 {"lost",
                  "dwell 60\n1000\n",
                  [this] { generator.hangUpNow(); },
                  3,
                  "generator lost",
                  {"ERROR: " + generator.path() + ": ", "while playing line 2:", "   1000"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.program, 80, 24);
        if (c.act) {
            ASSERT_TRUE(shows("channel A  1000.00 HZ")) << screenText();
            c.act();
        }
        EXPECT_EQ(exitStatus(), c.status) << screenText();
        std::vector<std::string> rows = shownRows(screen);
        // Below the frame: the report or the signal (each row begins as given), then nothing.
        const auto last = std::find(rows.rbegin(), rows.rend(), c.ended);
        ASSERT_NE(last, rows.rend()) << "no final frame saying '" << c.ended << "'" << screenText();
        const std::vector<std::string> below(last.base(), rows.end());
        ASSERT_EQ(below.size(), c.below.size()) << screenText();
        for (std::size_t i = 0; i < below.size(); ++i)
            EXPECT_EQ(below[i].rfind(c.below[i], 0), 0u) << below[i];
        rows.erase(last.base(), rows.end());
        EXPECT_EQ(rowsStartingWith(rows, "channel A"), 1) << screenText();
        EXPECT_EQ(rowsStartingWith(rows, "zelt-run: stopping"), 0)
            << "inside the frame" << screenText();
        close(master);
        master = -1;
    }
}

// A run stopped past its first step says how to resume it below the last frame, on a terminal
// wide enough to hold the hint on one row.
TEST_F(LiveTerminal, ResumeHintComesBelowTheLastFrame) {
    start("dwell 0.05\n1000\ndwell 60\n2000\n", 200, 24);
    ASSERT_TRUE(shows("channel A  2000.00 HZ")) << screenText();
    press('q');
    EXPECT_EQ(exitStatus(), 0) << screenText();
    const std::vector<std::string> rows = shownRows(screen);
    ASSERT_GE(rows.size(), 2u) << screenText();
    EXPECT_EQ(rows[rows.size() - 2], "stopped") << screenText();
    const std::regex hint("zelt-run: to resume: zelt-run --port " + generator.path() +
                          " --start-at 0h[01]m\\d+(\\.\\d{3})?s " + dir.file("live.frq"));
    EXPECT_TRUE(std::regex_match(rows.back(), hint)) << screenText();
}

// Standard input that is no terminal: keys cannot work, so their line is not shown. What is
// typed meanwhile is not echoed, so an Enter moves no frame; echo is back at the end.
TEST_F(LiveTerminal, KeysLineOnlyWhenKeysCanWork) {
    start("dwell 2\n1000\n", 80, 24, false);
    ASSERT_TRUE(shows("channel A  1000.00 HZ")) << screenText();
    press('\r');
    press('\r');
    EXPECT_EQ(exitStatus(), 0);
    const std::vector<std::string> rows = shownRows(screen);
    EXPECT_FALSE(anyRow(rows, "keys")) << screenText();
    EXPECT_EQ(rows.back(), "finished") << screenText();
    EXPECT_EQ(rowsStartingWith(rows, "channel A"), 1) << screenText();
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[rows.size() - 7].rfind("channel A", 0), 0u) << screenText();
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "echo restored";
}

// Narrow or short terminals get the compact frame: no row ever wraps or is cut inside a
// character, and no stale copy stays.
TEST_F(LiveTerminal, SmallTerminalsGetACompactFrameThatNeverWraps) {
    const std::string program =
        "print grüße aus 日本 and a long text that goes on and on\ndwell 0.8\n1000\n2000\n";
    const struct {
        int columns, rows;
        const char* firstShown;  // a compact row that only a drawn frame has
    } cases[] = {{30, 24, "A 1000.00 HZ"},
                 {39, 10, "A 1000.00 HZ"},
                 {80, 6, "A 1000.00 HZ"},
                 {20, 5, "A 1000.00 HZ"},
                 {80, 3, "line 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        start(program, c.columns, c.rows);
        EXPECT_TRUE(shows(c.firstShown)) << screenText();
        EXPECT_EQ(exitStatus(), 0) << screenText();
        EXPECT_EQ(screen.wraps(), 0) << screenText();
        const std::vector<std::string> rows = shownRows(screen);
        for (const std::string& row : rows) {
            EXPECT_LE(displayWidth(row), c.columns - 1) << row;
            EXPECT_EQ(printable(row), row) << "a character was split: " << row;
        }
        EXPECT_EQ(rows.back(), "finished") << screenText();
        EXPECT_LE(rowsStartingWith(rows, "A "), 1) << screenText();
        EXPECT_EQ(rowsStartingWith(rows, "channel A"), 0) << screenText();
        close(master);
        master = -1;
    }
}

// Narrower, then wider again: each size gets its frame afresh, with nothing stale beside it.
TEST_F(LiveTerminal, ResizingRedrawsCleanly) {
    start("dwell 60\n1000\n", 80, 24);
    ASSERT_TRUE(shows("keys  p pause")) << screenText();
    resize(30, 10);
    EXPECT_TRUE(shows("running  keys p h s r q")) << screenText();
    EXPECT_TRUE(until([&] { return !anyRow(screen.rows(), "channel A"); })) << screenText();
    resize(80, 24);
    EXPECT_TRUE(until([&] { return !anyRow(screen.rows(), "running  keys"); })) << screenText();
    EXPECT_TRUE(shows("keys  p pause")) << screenText();
    press('q');
    EXPECT_EQ(exitStatus(), 0);
    const std::vector<std::string> rows = shownRows(screen);
    EXPECT_EQ(rowsStartingWith(rows, "channel A"), 1) << screenText();
    EXPECT_EQ(rowsStartingWith(rows, "A 1000.00 HZ"), 0) << screenText();
    EXPECT_EQ(screen.wraps(), 0) << screenText();
    EXPECT_EQ(rows.back(), "stopped") << screenText();
}

}  // namespace
