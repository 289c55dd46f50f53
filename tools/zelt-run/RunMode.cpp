#include "RunMode.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "EventsFile.h"
#include "ExitStatus.h"
#include "InterruptSignals.h"
#include "KeyCommand.h"
#include "LiveDisplay.h"
#include "OutputFile.h"
#include "OutputPump.h"
#include "PrintingTarget.h"
#include "RawTerminal.h"
#include "RunLog.h"
#include "StartCheck.h"
#include "TimeLabelTicker.h"
#include "control/ControlServer.h"
#include "control/RunCommands.h"
#include "display/LabelDisplay.h"
#include "engine/EarlyEnd.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "serial/DevIO.h"
#include "session/RunSession.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"

namespace {

// What is still queued for a reader gets this long once the run has ended; a reader that takes
// nothing (a stopped terminal, a pipe nobody drains) does not hold the exit up for longer.
constexpr int outputDrainMs = 1000;
// The loop sleeps in poll until something happens; this only bounds a missed wake-up.
constexpr int superviseSliceMs = 1000;
// At Ctrl-Z, how long the cursor's return may take to reach the terminal before the process
// stops anyway (a terminal held with Ctrl-S takes nothing).
constexpr int cursorBeforeStopMs = 250;

// Lets the engine's thread wake the main loop when the run has ended.
class WakePipe {
  public:
    WakePipe() {
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) ends[0] = ends[1] = -1;
    }
    ~WakePipe() {
        for (int end : ends)
            if (end >= 0) close(end);
    }
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    int fd() const { return ends[0]; }
    void notify() {
        const char byte = 1;
        [[maybe_unused]] const ssize_t wrote = write(ends[1], &byte, 1);
    }

  private:
    int ends[2] = {-1, -1};
};

void obey(KeyCommand command, RunControls& controls) {
    switch (command) {
        case KeyCommand::pause:
            controls.togglePause();
            break;
        case KeyCommand::hold:
            controls.toggleHold();
            break;
        case KeyCommand::skip:
            controls.skip();
            break;
        case KeyCommand::resume:
            controls.resume();
            break;
        case KeyCommand::stop:
            controls.stop();
            break;
        case KeyCommand::none:
            break;
    }
}

// Reads what keys are waiting; false once the terminal is gone.
bool readKeys(RunControls& controls) {
    char keys[32];
    const ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) obey(keyCommand(keys[i]), controls);
    return true;
}

struct Supervised {
    RunControls& controls;
    InterruptSignals& signals;
    OutputPump& out;
    OutputPump& err;
    WakePipe& ended;
    RawTerminal& terminal;
    RunnerTarget& target;
    RunLog* log;               // null without --log
    OutputPump* events;        // null without an events file of its own
    EventsFile* eventsWriter;  // null without --events
    bool quiet;
    // An output failed for another reason than a reader gone from standard output, and stopped
    // the run.
    bool outputFailed = false;
    // The SIGCONT that ended our own stop is still to come through the pipe.
    bool ownContinuePending = false;
};

// Continued: the keys are taken again in the foreground, and the display starts afresh below
// the shell's lines.
void resume(Supervised& run) {
    run.terminal.takeIfForeground();
    run.target.drawAfresh();
}

// Ctrl-Z: the terminal gets its modes and its cursor back before the process stops, and both
// are taken again as soon as it goes on: after fg or bg, or at once when the stop was refused
// (a process group that no shell watches is never stopped by Ctrl-Z).
void suspend(Supervised& run) {
    run.terminal.restore();
    run.target.holdDrawing();
    run.out.drain(cursorBeforeStopMs);
    run.signals.stopProcess();
    resume(run);
    run.ownContinuePending = true;
}

void obeyJobControl(Supervised& run, const std::vector<int>& arrived) {
    bool stopped = false;
    for (int number : arrived) {
        if (number == SIGTSTP && !stopped) {
            suspend(run);
            stopped = true;  // Ctrl-Z pressed again before the stop is one stop
        } else if (number == SIGCONT) {
            if (run.ownContinuePending)
                run.ownContinuePending = false;
            else
                resume(run);  // after a SIGSTOP, which no handler sees
        }
    }
}

// Until the engine ends: signals, keys and a closed output become the window's controls. Never
// writes to an output stream itself. Returns the signal that stopped the run, or 0.
int superviseRun(Supervised& run) {
    int stoppedBy = 0;
    bool watchKeys = run.terminal.usable();
    for (;;) {
        // Keys are read only in the foreground: a background read would stop the process.
        const bool keys = watchKeys && run.terminal.takeIfForeground();
        // A failed output's notice stays readable: it is watched until the first one ends the
        // run.
        const bool outputsWatched = stoppedBy == 0 && !run.outputFailed;
        pollfd watched[5] = {
            {run.ended.fd(), POLLIN, 0},
            {run.signals.fd(), POLLIN, 0},
            {outputsWatched ? run.out.closedFd() : -1, POLLIN, 0},
            {keys ? STDIN_FILENO : -1, POLLIN, 0},
            {outputsWatched && run.events ? run.events->closedFd() : -1, POLLIN, 0}};
        if (poll(watched, 5, superviseSliceMs) < 0) continue;
        if (watched[0].revents & POLLIN || !run.controls.engineActive()) return stoppedBy;
        if (watched[1].revents & POLLIN) {
            const std::vector<int> arrived = run.signals.take();
            const int signal = InterruptSignals::firstEnding(arrived);
            if (signal != 0) {
                if (stoppedBy == 0) {
                    stoppedBy = signal;
                    if (run.eventsWriter) run.eventsWriter->stoppedBySignal(signal);
                    const bool told = run.target.stoppedBySignal(signal);
                    if (run.log) run.log->stoppedBySignal(signal);
                    if (!run.quiet && !told)
                        run.err.line(std::string("zelt-run: stopping (") + strsignal(signal) + ")");
                }
                run.controls.stop(EndReason::signal);
            } else if (stoppedBy == 0) {
                obeyJobControl(run, arrived);
            }
        }
        if (watched[2].revents & POLLIN && run.out.closedBy() == EPIPE) {
            // The reader went away (`| head`): what a shell expects of SIGPIPE.
            stoppedBy = SIGPIPE;
            if (run.eventsWriter) run.eventsWriter->stoppedBySignal(SIGPIPE);
            run.target.stoppedBySignal(SIGPIPE);
            if (run.log) run.log->stoppedBySignal(SIGPIPE);
            run.controls.stop(EndReason::signal);
        } else if ((watched[2].revents | watched[4].revents) & POLLIN) {
            // Said at the end, with the output's name and the reason.
            run.outputFailed = true;
            run.controls.stop();
        }
        if (watched[3].revents & (POLLIN | POLLHUP | POLLERR)) {
            watchKeys = readKeys(run.controls);
        }
    }
}

// Why standard output failed, for a failure other than a reader that went away (which needs
// no words: `| head` does it on purpose); empty when it did not.
std::string standardOutputFailure(const OutputPump& out) {
    const int failure = out.closedBy();
    if (failure == 0 || failure == EPIPE) return "";
    return std::string("cannot write the standard output: ") + std::strerror(failure);
}

// The events file to its end: what is queued, then the close. Empty when all of it holds.
std::string finishEventsFile(OutputPump& pump, OutputFile& file, const std::string& path,
                             int boundMs) {
    const bool allOut = pump.finish(boundMs);
    std::string failure;
    if (pump.closed()) failure = OutputFile::failureText(path, pump.closedBy());
    if (failure.empty() && !allOut)
        failure = "cannot write '" + path + "': the reader did not take the run's last events";
    std::string closing;
    if (!file.close(&closing) && failure.empty()) failure = closing;
    return failure;
}

// Why a run ended before the engine began, for its events.
struct EndBeforeRun {
    const char* reason;  // "no generator", "signal", "fault"
    std::string why;     // the fault's text; empty for none
    int signal = 0;
};

// The events of a run that ended before the engine began: its start and its end, out before
// the exit. A failure of the events file is said; the status stays the ending's own.
void tellEndBeforeRun(const RunRequest& request, OutputFile& file, std::FILE* out, std::FILE* err,
                      const EndBeforeRun& end) {
    if (request.eventsFile.empty()) return;
    const bool toFile = request.eventsFile != "-";
    std::fflush(out);
    OutputPump pump(toFile ? file.fd() : fileno(out));
    EventsFile events(pump, std::nullopt);
    if (end.signal != 0) events.stoppedBySignal(end.signal);
    events.endedBeforeRun(request.port, end.reason, end.why);
    std::string failure;
    if (toFile) {
        failure = finishEventsFile(pump, file, request.eventsFile, outputDrainMs);
    } else {
        pump.finish(outputDrainMs);
        failure = standardOutputFailure(pump);
    }
    if (failure.empty()) return;
    std::fprintf(err, "zelt-run: %s\n", failure.c_str());
    std::fflush(err);
}

int exitStatus(const RunControls& controls, const RunnerTarget& target, int stoppedBy,
               bool outputFailed) {
    if (controls.generatorFailed()) return exit_status::generatorUnusable;
    if (target.sawErrorReport()) return exit_status::programError;
    if (stoppedBy != 0) return exit_status::bySignal(stoppedBy);
    if (outputFailed) return exit_status::outputFailed;
    return exit_status::ok;
}

// The display on standard output; *live tells whether it is redrawn in place.
std::unique_ptr<RunnerTarget> makeTarget(const std::string& program, const RunRequest& request,
                                         const RunPosition& position,
                                         std::optional<std::int64_t> totalMs, OutputPump& out,
                                         OutputPump& err, int outFd, bool* live) {
    *live = false;
    if (request.display == RunRequest::Display::live && !request.quiet) {
        const TerminalCapabilities terminal = TerminalCapabilities::forTerminal(outFd);
        *live = terminal.canRedraw();
        if (*live)
            return std::make_unique<LiveDisplay>(out, err, outFd, terminal, program, position,
                                                 totalMs, request.keys);
    }
    // The labels' lines only when asked for; else the error reports alone, beside the log.
    const bool labels = request.display == RunRequest::Display::labels && !request.quiet;
    return std::make_unique<PrintingTarget>(out, err, !labels);
}

// The readable log, when standard output shows it: asked for, in a pipe, or on a terminal that
// cannot redraw in place.
std::unique_ptr<RunLog> makeLog(const RunRequest& request, bool live, OutputPump& out) {
    if (live || request.quiet || request.display == RunRequest::Display::labels) return nullptr;
    return std::make_unique<RunLog>(out);
}

}  // namespace

int runOnGenerator(const std::string& program, const RunRequest& request, std::FILE* out,
                   std::FILE* err) {
    const std::string& port = request.port;
    const bool quiet = request.quiet;
    // The events go to standard output for "-", else to a file of their own.
    const bool eventsToFile = !request.eventsFile.empty() && request.eventsFile != "-";
    OutputFile eventsFile;
    if (std::string error; eventsToFile && !eventsFile.open(request.eventsFile, err, &error)) {
        std::fprintf(err, "zelt-run: %s\n", error.c_str());
        return exit_status::outputFailed;
    }
    // Refused before the generator is touched; served from the run's start to its end.
    ControlServer control;
    if (std::string error;
        !request.controlPath.empty() && !control.open(request.controlPath, &error)) {
        std::fprintf(err, "zelt-run: %s\n", error.c_str());
        return exit_status::usage;
    }
    // From here a signal stops the run, with its resting sequence, rather than the process.
    InterruptSignals signals;
    DevIO link;
    link.setPort(port.c_str());
    // Standard output carries the display alone; the identification trace stays apart.
    link.setTraceStream(request.verbose ? err : nullptr);
    // A signal ends the wait for a reply at once, rather than after the reply's time-out.
    link.setInterruptFd(signals.fd());
    RunSession session(link);
    SessionStart start{program, request.start, true};
    const SessionOutcome outcome = session.prepare(start);
    // The engine's thread identifies again: its signals reach it as a stop, between commands.
    link.setInterruptFd(-1);
    // A signal during the identification wins over its outcome: nothing has played yet.
    if (const int signal = InterruptSignals::firstEnding(signals.take()); signal != 0) {
        tellEndBeforeRun(request, eventsFile, out, err, {"signal", "", signal});
        return exit_status::bySignal(signal);
    }
    if (outcome.kind == SessionOutcome::Kind::noGenerator) {
        std::fprintf(err, "zelt-run: cannot use the generator: %s\n", outcome.reason.c_str());
        std::fflush(err);
        tellEndBeforeRun(request, eventsFile, out, err, {"no generator", outcome.reason});
        return exit_status::generatorUnusable;
    }
    if (outcome.kind == SessionOutcome::Kind::startNotReached) {
        const std::string startError =
            startProblemText(request.start, request.startGiven, outcome.reason);
        std::fprintf(err, "zelt-run: %s\n", startError.c_str());
        std::fflush(err);
        tellEndBeforeRun(request, eventsFile, out, err, {"fault", startError});
        return exit_status::usage;
    }
    // The engine identifies again; its trace would be a write to a stream from its thread.
    link.setTraceStream(nullptr);
    std::fflush(out);
    std::fflush(err);

    int stoppedBy = 0;
    // The threads started from here on (output, display, engine) leave the signals to this one.
    auto keptFromThreads = std::make_unique<InterruptSignals::KeptFromNewThreads>(signals);
    RunControls controls;
    WakePipe ended;
    controls.setEndNotice([&ended] { ended.notify(); });
    OutputPump outPump(fileno(out));
    OutputPump errPump(fileno(err));
    // Every view of the run's time reads this position and this exact time, the plan's on the
    // model that answered.
    RunPosition position;
    const std::optional<std::int64_t> totalMs = outcome.plan ? outcome.plan->totalMs : std::nullopt;
    bool live = false;
    const std::unique_ptr<RunnerTarget> target =
        makeTarget(program, request, position, totalMs, outPump, errPump, fileno(out), &live);
    LabelDisplay display;
    display.setTarget(target.get());
    TimeLabel timeLabel(display, position);
    timeLabel.setTotal(totalMs);
    EarlyEnd earlyEnd;
    EventFanOut events({&position, &display, &timeLabel, &earlyEnd});
    if (RunEvents* follower = target->runEvents()) events.add(follower);
    const std::unique_ptr<RunLog> log = makeLog(request, live, outPump);
    if (log) events.add(log.get());
    // The events share standard output's pump when they go there, so lines never interleave.
    std::unique_ptr<OutputPump> eventsPump;
    if (eventsToFile) eventsPump = std::make_unique<OutputPump>(eventsFile.fd());
    std::unique_ptr<EventsFile> eventsWriter;
    if (!request.eventsFile.empty()) {
        eventsWriter = std::make_unique<EventsFile>(eventsPump ? *eventsPump : outPump, totalMs);
        events.add(eventsWriter.get());
    }
    const RunCommandTarget commandTarget{controls, position, timeLabel};
    const auto answer = [&commandTarget](const std::string& line) {
        return answerRunCommand(line, commandTarget);
    };
    // Without its thread the run plays all the same, uncontrolled, and says so.
    if (!request.controlPath.empty() && !control.start(answer))
        errPump.line("zelt-run: cannot start the control socket's thread");
    // The server answers from what lives in this scope, so it ends before any of it.
    const struct ServedUntilHere {
        ControlServer& server;
        ~ServedUntilHere() { server.stop(); }
    } served{control};
    {
        RawTerminal terminal(request.keys ? STDIN_FILENO : -1);
        const TimeLabelTicker ticker(timeLabel);
        if (!session.launch(controls, events)) {
            errPump.line("zelt-run: cannot start the run's thread");
            if (eventsWriter)
                eventsWriter->endedBeforeRun(request.port, "fault",
                                             "cannot start the run's thread");
            if (eventsPump)
                finishEventsFile(*eventsPump, eventsFile, request.eventsFile, outputDrainMs);
            outPump.finish(outputDrainMs);
            errPump.finish(outputDrainMs);
            return exit_status::programError;
        }
        keptFromThreads.reset();
        Supervised run{controls, signals, outPump,   errPump,          ended,
                       terminal, *target, log.get(), eventsPump.get(), eventsWriter.get(),
                       quiet};
        stoppedBy = superviseRun(run);
        // The engine has let go; its end is bounded by its own waits.
        controls.waitForEnd(-1);
        control.stop();
    }
    // The failures of the outputs, each said once: the reason the run stopped comes before the
    // hint on how to resume it, a failure of the last writes after it.
    bool outputFailed = false;
    std::string eventsFailure;
    std::string outFailure;
    const auto tellNew = [&](std::string& told, const std::string& failure) {
        if (failure.empty() || !told.empty()) return;
        told = failure;
        outputFailed = true;
        errPump.line("zelt-run: " + failure);
    };
    if (eventsPump && eventsPump->closed())
        tellNew(eventsFailure, OutputFile::failureText(request.eventsFile, eventsPump->closedBy()));
    tellNew(outFailure, standardOutputFailure(outPump));
    // Below a live frame a line would break the frame it redraws in place: there the hint waits
    // for the last frame.
    const std::optional<std::int64_t> resumeAt = earlyEnd.resumeAtMs();
    const std::string hint =
        resumeAt && request.resumeHint ? resumeHint(port, request.programFile, *resumeAt) : "";
    if (!hint.empty() && !live) errPump.line("zelt-run: " + hint);
    target->finish();
    if (eventsPump)
        tellNew(eventsFailure,
                finishEventsFile(*eventsPump, eventsFile, request.eventsFile, outputDrainMs));
    outPump.finish(outputDrainMs);
    tellNew(outFailure, standardOutputFailure(outPump));
    if (!hint.empty() && live) errPump.line("zelt-run: " + hint);
    errPump.finish(outputDrainMs);
    return exitStatus(controls, *target, stoppedBy, outputFailed);
}
