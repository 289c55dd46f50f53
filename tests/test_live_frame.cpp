/*
 * Checks the text a live run display shows, line by line, without a terminal: a test fills a
 * LiveState by hand, passes it to renderFrame with a width and sometimes a row count, and compares
 * the strings that come back. Most tests start from the state playing() builds and change only the
 * fields they are about. The helpers behind the lines, endText, spanText, cutToWidth, displayWidth
 * and printable, are also checked or used here directly. LiveRun is tested apart from the frame,
 * by calling its events in the order of a run and reading the snapshot seen() gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "EndText.h"
#include "LiveFrame.h"
#include "LiveRun.h"
#include "TextWidth.h"

namespace {

using Label = DisplayTarget::Label;

// A run three quarters through, with keys working. Channel B gets no wave, and stepLeftMs keeps
// its default, which the frame shows by leaving out the step's time. Many expected strings below
// are spelled from these values, so a change here breaks them.
LiveState playing() {
    LiveState state;
    auto set = [&state](Label label, const char* value) {
        state.values[static_cast<std::size_t>(label)] = value;
    };
    set(Label::chAFreq, "1000.00 HZ");
    set(Label::chADuty, "50.0");
    set(Label::chAWave, "square");
    set(Label::chBFreq, "7.83 HZ");
    set(Label::chBDuty, "25.0");
    set(Label::offset, "0");
    state.totalMs = 120000;
    state.elapsedMs = 90000;
    state.status = "running";
    state.printed = "sweeping down";
    state.line = 12;
    state.lineText = "sweep 2000 1000 250";
    state.keys = true;
    return state;
}

// Indexes into the lines of the full frame, so the order must be that of renderFrame. lastRow
// exists only when the frame has seven lines, and the compact frame has other rows, so these names
// don't fit it.
enum Row { channelA, channelB, offsetRow, printRow, lineRow, progressRow, lastRow };

TEST(LiveFrame, ShowsBothChannelsThePrintTheLineAndTheProgress) {
    const std::vector<std::string> lines = renderFrame(playing(), 80);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[channelA].find("1000.00 HZ"), std::string::npos) << lines[channelA];
    EXPECT_NE(lines[channelA].find("square"), std::string::npos) << lines[channelA];
    EXPECT_NE(lines[channelB].find("7.83 HZ"), std::string::npos) << lines[channelB];
    EXPECT_NE(lines[offsetRow].find("status running"), std::string::npos) << lines[offsetRow];
    EXPECT_EQ(lines[printRow], "print      sweeping down");
    EXPECT_EQ(lines[lineRow], "line 12: sweep 2000 1000 250");
    // 90 of 120 seconds played.
    EXPECT_EQ(lines[progressRow], "[##################------]  75%  0h0m30s left of 0h2m0s");
}

// The exact total and the position move the bar and both times left every second; the run's
// time left is cut to whole seconds, as the Time label and the Timeline cut it.
TEST(LiveFrame, TheExactTotalThePositionAndTheStepGiveTheTimes) {
    // Percent and bar are both cut down: 60000 of 70000 ms is 85.7 %, shown as 85 %, and 20.57 of
    // the bar's 24 cells, shown as 20. The step's time is not cut like the run's: with 44999 ms
    // left on both, the run shows 44 s and the step 45 s, and a step's last 500 ms still show as 1
    // s. A stepLeftMs of -1 drops the step part.
    const struct {
        long totalMs, elapsedMs, stepLeftMs;
        const char* progress;
    } cases[] = {
        {60000, 15000, 45000,
         "[######------------------]  25%  0h0m45s left of 0h1m0s  step "
         "0h0m45s left"},
        {60000, 15001, 44999,
         "[######------------------]  25%  0h0m44s left of 0h1m0s  step "
         "0h0m45s left"},
        {60000, 16000, 500,
         "[######------------------]  26%  0h0m44s left of 0h1m0s  step "
         "0h0m1s left"},
        // After Skip the position stands at the step's end: the next step's time is left.
        {70000, 60000, 10000,
         "[####################----]  85%  0h0m10s left of 0h1m10s  step "
         "0h0m10s left"},
        {60000, 60000, -1, "[########################] 100%  0h0m0s left of 0h1m0s"},
    };
    for (const auto& c : cases) {
        LiveState state = playing();
        state.totalMs = c.totalMs;
        state.elapsedMs = c.elapsedMs;
        state.stepLeftMs = c.stepLeftMs;
        EXPECT_EQ(renderFrame(state, 200)[progressRow], c.progress) << c.elapsedMs;
    }
}

// Without an end (an endless loop, no estimate) the program time played moves instead.
TEST(LiveFrame, WithoutATotalThePlayedTimeMoves) {
    LiveState state = playing();
    // A total of -1 means that none is known, so there is no percentage, bar or time left to give.
    state.totalMs = -1;
    state.elapsedMs = 62000;
    EXPECT_EQ(renderFrame(state, 80)[progressRow], "time  played 0h1m2s");
    state.stepLeftMs = 2500;
    EXPECT_EQ(renderFrame(state, 80)[progressRow], "time  played 0h1m2s  step 0h0m3s left");
}

// examples/sweeps.frq lasts 1031.5 s: at the start the time left is the total, not a second more.
TEST(LiveFrame, TheTimeLeftNeverExceedsTheTotal) {
    LiveState state = playing();
    state.totalMs = 1031500;
    state.stepLeftMs = -1;
    // At 400 ms played, 1031100 ms are left, cut to 1031 s or 17m11s; at 600 ms, 1030900 ms give
    // 17m10s. Rounding up would start at 17m12s, above the total printed beside it.
    const struct {
        long elapsedMs;
        const char* left;
    } cases[] = {{0, "0h17m11s"}, {400, "0h17m11s"}, {600, "0h17m10s"}, {1031000, "0h0m0s"}};
    for (const auto& c : cases) {
        state.elapsedMs = c.elapsedMs;
        const std::string progress = renderFrame(state, 80)[progressRow];
        // The blank in front makes the match start at the whole time, not in the middle of a
        // longer one.
        EXPECT_NE(progress.find(std::string(" ") + c.left + " left of 0h17m11s"), std::string::npos)
            << progress;
    }
}

// The last line has an order of precedence: the end text beats the stopping text, which beats the
// keys. The case with both texts set proves the first step, and the last case shows that an end
// text appears even where keys don't work.
TEST(LiveFrame, LastLineShowsKeysStoppingOrHowTheRunEnded) {
    const struct {
        const char* status;
        bool keys;
        const char* stopping;
        const char* endText;
        const char* last;  // "" for no last line
    } cases[] = {
        {"running", true, "", "", "keys  p pause  h hold  s skip  r resume  q stop"},
        {"paused", true, "", "",
         "keys  p pause  h hold  s skip  r resume  q stop  [PAUSED: r resumes]"},
        {"held", true, "", "",
         "keys  p pause  h hold  s skip  r resume  q stop  [HOLD: h releases]"},
        {"running", false, "", "", ""},
        {"running", true, "stopping (Interrupt)", "", "stopping (Interrupt)"},
        {"stopped", true, "stopping (Interrupt)", "stopped by signal 2", "stopped by signal 2"},
        {"stopped", false, "", "finished", "finished"},
    };
    for (const auto& c : cases) {
        LiveState state = playing();
        state.status = c.status;
        state.keys = c.keys;
        state.stopping = c.stopping;
        state.endText = c.endText;
        const std::vector<std::string> lines = renderFrame(state, 80);
        if (*c.last == '\0') {
            EXPECT_EQ(lines.size(), 6u) << "no keys line when keys cannot work";
        } else {
            // An assertion that leaves the test, because lines[lastRow] would read past the end of
            // a six-line frame.
            ASSERT_EQ(lines.size(), 7u) << c.last;
            EXPECT_EQ(lines[lastRow], c.last);
        }
    }
}

// The fault decides the text as well as the reason: one marked as the generator's reads as a lost
// generator even under EndReason::fault, and one without a line number leaves out "in line".
TEST(LiveFrame, EndTexts) {
    RunFault program;
    program.line = 7;
    program.text = "Frequency out of range";
    RunFault lineless;
    lineless.text = "program:NUL character";
    RunFault lost;
    lost.generator = true;
    const struct {
        EndReason reason;
        int signal;
        std::optional<RunFault> fault;
        const char* text;
    } cases[] = {
        {EndReason::finished, 0, std::nullopt, "finished"},
        {EndReason::stopped, 0, std::nullopt, "stopped"},
        {EndReason::signal, 15, std::nullopt, "stopped by signal 15"},
        {EndReason::generatorLost, 0, std::nullopt, "generator lost"},
        {EndReason::fault, 0, program, "fault in line 7: Frequency out of range"},
        {EndReason::fault, 0, lineless, "fault: program:NUL character"},
        {EndReason::fault, 0, lost, "generator lost"},
    };
    for (const auto& c : cases) EXPECT_EQ(endText(c.reason, c.signal, c.fault), c.text);
}

// Leading units that are zero are dropped, but those after the first one shown stay, so 3600000 ms
// is 1h0m0s. Fractions lose their trailing zeros (530 ms is 0.53s), and a negative span counts as
// zero.
TEST(LiveFrame, SpansOfProgramTime) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {{0, "0s"},         {530, "0.53s"},      {1000, "1s"},        {62000, "1m2s"},
                 {62500, "1m2.5s"}, {3605000, "1h0m5s"}, {3600000, "1h0m0s"}, {-5, "0s"}};
    for (const auto& c : cases) EXPECT_EQ(spanText(c.ms), c.text) << c.ms;
}

// Wide and combining characters count by their columns; nothing is cut inside a character, and
// what would move the cursor is shown as a blank or '?'.
TEST(LiveFrame, TextIsCutByColumnsNotBytes) {
    // Each of the three Japanese characters takes two columns, so five columns hold two of them
    // and one column holds none. The combining accent takes no column and stays with its e. Each
    // byte that is not part of a valid character becomes its own '?', hence two for the character
    // cut short.
    const struct {
        std::string text;
        int columns;
        std::string cut;
        int width;  // of the whole text
    } cases[] = {
        {"abcdef", 4, "abcd", 6},
        {"grüße", 4, "grüß", 5},
        {"日本語", 5, "日本", 6},
        {"日本語", 1, "", 6},
        {"e\xcc\x81t\xc3\xa9", 2, "e\xcc\x81t", 3},  // e + combining acute, t, é
        {"a\tb", 3, "a b", 3},
        {"a\x1b[2Jb", 9, "a [2Jb", 6},
        {"ab\xff\xfe", 9, "ab??", 4},
        {"\xe6\x97", 9, "??", 2},  // a character cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutToWidth(c.text, c.columns), c.cut) << c.text;
        EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
    }
}

TEST(LiveFrame, NoLineIsWiderThanTheTerminalAndTheFrameFitsItsRows) {
    LiveState state = playing();
    state.lineText =
        "print " + std::string(100, 'x') + " 日本語のテキスト " + std::string(100, 'y');
    state.printed = "überall äöü 日本語 " + std::string(100, 'z');
    // The sizes sit on both sides of the limits: the full frame needs 40 columns and 8 rows,
    // otherwise the compact one is used, with three lines at most and fewer when the rows run
    // short.
    const struct {
        int width, rows;
        std::size_t lines;
    } cases[] = {{200, 24, 7}, {80, 24, 7}, {40, 8, 7}, {39, 24, 3}, {20, 24, 3},
                 {80, 7, 3},   {80, 4, 3},  {80, 3, 2}, {80, 2, 1},  {10, 1, 1}};
    for (const auto& c : cases) {
        const std::vector<std::string> lines = renderFrame(state, c.width, c.rows);
        EXPECT_EQ(lines.size(), c.lines) << c.width << "x" << c.rows;
        // At least one row stays free below the frame. A terminal of a single row is the
        // exception, where max(rows, 2) still lets one line through.
        EXPECT_LT(static_cast<int>(lines.size()), std::max(c.rows, 2)) << c.width << "x" << c.rows;
        for (const std::string& line : lines) {
            // The last column stays empty, since a line that fills it can make a terminal wrap.
            EXPECT_LE(displayWidth(line), c.width - 1) << c.width << ": " << line;
            // printable() turns stray bytes into '?', so a line with half a character at its cut
            // would come back changed.
            EXPECT_EQ(printable(line), line) << "a character was split: " << line;
        }
    }
}

// 40 to 79 columns: the same lines without padding and bar, so that status and times still fit.
TEST(LiveFrame, NarrowFrameKeepsStatusTimesAndKeysInView) {
    LiveState state = playing();
    state.totalMs = 60000;
    state.elapsedMs = 15000;
    state.stepLeftMs = 4000;
    state.status = "paused";
    EXPECT_EQ(renderFrame(state, 40, 10),
              (std::vector<std::string>{
                  "A  1000.00 HZ  duty 50.0  square", "B  7.83 HZ  duty 25.0", "offset 0  paused",
                  "print  sweeping down", "line 12: sweep 2000 1000 250",
                  " 25%  0h0m45s left  step 0h0m4s left", "keys p h s r q  [PAUSED: r resumes]"}));
}

// As rows run out, the frame gives up lines from the top: three rows leave two lines and lose the
// frequencies, two rows leave one, which goes to the end text.
TEST(LiveFrame, CompactFrameKeepsTheTimeAndHowTheRunEnded) {
    LiveState state = playing();
    state.totalMs = 60000;
    state.elapsedMs = 15000;
    EXPECT_EQ(renderFrame(state, 39, 24),
              (std::vector<std::string>{"A 1000.00 HZ  B 7.83 HZ", " 25% 0h0m45s left  line 12",
                                        "running  keys p h s r q"}));
    state.keys = false;
    EXPECT_EQ(renderFrame(state, 39, 3),
              (std::vector<std::string>{" 25% 0h0m45s left  line 12", "running"}));
    state.endText = "stopped by signal 15";
    EXPECT_EQ(renderFrame(state, 39, 2), std::vector<std::string>{"stopped by signal 15"});
}

// What the display learns from the events: the phase through pause and hold, the print text,
// the offset as sent, and how the run ended.
TEST(LiveRun, FollowsTheRunsEvents) {
    LiveRun run;
    EXPECT_EQ(run.seen().phase, LiveRun::Phase::starting);
    run.generatorStarted();
    StepBegan step;
    step.programMs = 5000;
    step.dwellMs = 60000;
    run.stepBegan(step);
    run.printed("sweeping down", 1);
    run.offsetSent(128, 50.0);
    LiveRun::Seen seen = run.seen();
    EXPECT_EQ(seen.phase, LiveRun::Phase::running);
    EXPECT_EQ(seen.printed, "sweeping down");
    EXPECT_EQ(seen.offset, "50% (byte 128)");
    // Pointers to the event methods let one loop drive them in order. The order matters: resumed
    // follows paused and released follows held, so each return to running is a real change of
    // phase.
    const struct {
        void (LiveRun::*event)(std::int64_t);
        LiveRun::Phase phase;
    } steps[] = {{&LiveRun::paused, LiveRun::Phase::paused},
                 {&LiveRun::resumed, LiveRun::Phase::running},
                 {&LiveRun::held, LiveRun::Phase::held},
                 {&LiveRun::released, LiveRun::Phase::running}};
    for (const auto& s : steps) {
        (run.*s.event)(6000);
        EXPECT_EQ(run.seen().phase, s.phase);
    }
    PauseBegan pause;
    pause.programMs = 65000;
    pause.lengthMs = 2000;
    run.pauseBegan(pause);
    // Without a percentage only the raw byte can be shown.
    run.offsetSent(3, std::nullopt);
    EXPECT_EQ(run.seen().offset, "byte 3");
    RunFault fault;
    fault.line = 9;
    run.fault(fault);
    run.ended({EndReason::fault, 66000});
    // The earlier copy does not follow the run, so a new snapshot is taken after the end.
    seen = run.seen();
    EXPECT_EQ(seen.phase, LiveRun::Phase::ended);
    EXPECT_EQ(seen.endReason, EndReason::fault);
    ASSERT_TRUE(seen.fault.has_value());
    EXPECT_EQ(seen.fault->line, 9u);
    EXPECT_EQ(seen.printed, "sweeping down") << "the print text stays to the end";
}

// A channel held high at 0 Hz keeps its frequency label; the frame says what it plays.
TEST(LiveFrame, AChannelHeldHighShowsSoWhateverItsLabelSays) {
    LiveState state = playing();
    // The entries are channel A, then channel B. B's label still reads 7.83 HZ, and the flag must
    // win over it in the full, narrow and compact layouts.
    state.heldHigh = {false, true};
    const std::vector<std::string> full = renderFrame(state, 80);
    // rfind with position 0 can match only at the start of the line, so this tests the prefix and
    // leaves the rest of the row open.
    EXPECT_EQ(full[channelB].rfind("channel B  0 HZ, held high", 0), 0u) << full[channelB];
    EXPECT_NE(full[channelA].find("1000.00 HZ"), std::string::npos) << full[channelA];
    EXPECT_EQ(renderFrame(state, 60)[channelB].rfind("B  0 HZ, held high", 0), 0u);
    EXPECT_EQ(renderFrame(state, 39, 24)[0], "A 1000.00 HZ  B 0 HZ, held high");
}

}  // namespace
