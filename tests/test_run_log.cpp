/*
 * Checks how a run's events read as log lines. Each case hands logOf a function that tells events
 * to a RunLog; the log writes through an OutputPump into a pipe, and the text read back is split
 * into lines and compared. The clock is fixed there, so the expected lines are exact, while the
 * real time of day is checked for its shape alone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OutputPump.h"
#include "RunLog.h"
#include "language/Parse.h"

namespace {

std::string fixedTime() {
    return "12:00:00.000";
}

// The log's lines for a run told by `tell`, read back from a pipe.
std::vector<std::string> logOf(const std::function<void(RunLog&)>& tell) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    {
        OutputPump pump(ends[1]);
        RunLog log(pump, fixedTime);
        tell(log);
        // Nothing reads the pipe before this returns, so a case's whole log has to fit in the
        // pipe's buffer.
        pump.finish(5000);
    }
    // With a write end still open, the read loop would block after the last byte instead of
    // getting 0.
    close(ends[1]);
    std::string text;
    char bytes[4096];
    for (ssize_t got; (got = read(ends[0], bytes, sizeof bytes)) > 0;)
        text.append(bytes, static_cast<std::size_t>(got));
    close(ends[0]);
    return linesOf(text);
}

// Both line fields get the same number, so the tests don't tell which one the log prints. Channel
// 0 reads as A, 1 as B.
StepBegan step(std::uint32_t line, int channel, double hz, int dwellMs) {
    StepBegan began;
    began.statementLine = line;
    began.line = line;
    began.channel = channel;
    began.hz = hz;
    began.dwellMs = dwellMs;
    return began;
}

TEST(RunLog, EachEventIsOneReadableLine) {
    RunStart start;
    start.port = "/dev/ttyUSB0";
    start.model = "R2-B";
    StepPassedOver over;
    over.line = 9;
    over.hz = 90000000;
    const Program program = parseProgram("2000\n");
    const std::vector<std::string> lines = logOf([&](RunLog& log) {
        log.runStarted(start);
        log.stepBegan(step(1, 0, 0, 0));  // before the pass: the start sequence, no step
        log.passBegins(program);
        log.stepBegan(step(4, 0, 2000, 300));
        log.stepBegan(step(5, 1, 7.83, 62000));
        log.stepPassedOver(over);
        log.paused(100);
        log.resumed(100);
        log.held(200);
        log.released(200);
        log.skipped(300);
        // Adds no line of its own: the number shows in the line for the end, where 62000 ms reads
        // as 1m2s.
        log.stoppedBySignal(15);
        log.ended({EndReason::signal, 62000});
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "12:00:00.000  started on /dev/ttyUSB0 (R2-B)",
                         "12:00:00.000  line 4: 2000 Hz on A for 0.3 s",
                         "12:00:00.000  line 5: 7.83 Hz on B for 62 s",
                         "12:00:00.000  line 9: 90000000 Hz on A passed over: beyond the "
                         "channel's limit",
                         "12:00:00.000  paused", "12:00:00.000  resumed", "12:00:00.000  held",
                         "12:00:00.000  released", "12:00:00.000  skipped",
                         "12:00:00.000  stopped by signal 15 after 1m2s"}));
}

TEST(RunLog, HowTheRunEndedAndAfterHowLong) {
    RunFault program;
    program.line = 7;
    program.text = "Frequency out of range";
    // Telling this fault adds no line, so its text is expected nowhere; the closing line alone
    // reports the loss.
    RunFault lost;
    lost.generator = true;
    lost.text = "write failed";
    const struct {
        EndReason reason;
        std::optional<RunFault> fault;
        std::int64_t ms;
        std::vector<std::string> lines;
    } cases[] = {
        {EndReason::finished, std::nullopt, 62000, {"finished after 1m2s"}},
        {EndReason::stopped, std::nullopt, 1500, {"stopped after 1.5s"}},
        {EndReason::generatorLost, lost, 0, {"generator lost after 0s"}},
        {EndReason::fault,
         program,
         300,
         {"line 7: fault: Frequency out of range", "fault in line 7 after 0.3s"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = logOf([&](RunLog& log) {
            if (c.fault) log.fault(*c.fault);
            log.ended({c.reason, c.ms});
        });
        // Cuts the 12 characters of the time and two spaces; substr throws if a line is shorter
        // than 14.
        for (std::string& line : lines) line = line.substr(14);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(RunLog, TimeOfDayReads) {
    const std::string now = RunLog::timeOfDay();
    // The checks below index up to 8, so a wrong length ends the test here.
    ASSERT_EQ(now.size(), 12u) << now;
    for (std::size_t i : {2u, 5u}) EXPECT_EQ(now[i], ':') << now;
    EXPECT_EQ(now[8], '.') << now;
}

}  // namespace
