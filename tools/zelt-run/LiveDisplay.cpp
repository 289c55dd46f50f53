#include "LiveDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "EndText.h"
#include "TextWidth.h"
#include "display/UI.h"

namespace {

// Often enough that the seconds never stall; calm enough for a slow terminal.
constexpr auto redrawPeriod = std::chrono::milliseconds(200);
constexpr std::size_t captionLength = 18;
// How long the final frame may take to reach the terminal before what goes below it.
constexpr int finalFrameMs = 1000;

std::string valueOf(const std::string& labelText) {
    std::string value = labelText.size() > captionLength ? labelText.substr(captionLength) : "";
    const std::size_t end = value.find_last_not_of(' ');
    value.erase(end == std::string::npos ? 0 : end + 1);
    return value;
}

// A blank page, or the text of a cleared one.
bool isBlank(const std::string& text) {
    return text == noErrorsText || text.find_first_not_of(" \t\r\n") == std::string::npos;
}

const char* phaseText(LiveRun::Phase phase) {
    switch (phase) {
        case LiveRun::Phase::starting:
            return "starting";
        case LiveRun::Phase::running:
            return "running";
        case LiveRun::Phase::paused:
            return "paused";
        case LiveRun::Phase::held:
            return "held";
        case LiveRun::Phase::ended:
            break;
    }
    return "stopped";
}

// A terminal made narrower than a line drawn may have wrapped that line onto two rows, and
// then no count of lines up finds the frame's top: the frame starts afresh on a clear screen.
bool mayHaveWrapped(const std::vector<std::string>& lines, int width) {
    return std::any_of(lines.begin(), lines.end(),
                       [width](const std::string& line) { return displayWidth(line) >= width; });
}

std::string stoppingText(int signal) {
    return std::string("stopping (") + strsignal(signal) + ")";
}

}  // namespace

LiveDisplay::LiveDisplay(OutputPump& out, OutputPump& err, int terminalFd,
                         const TerminalCapabilities& capabilities, const std::string& program,
                         const RunPosition& position, std::optional<std::int64_t> totalMs,
                         bool keys)
    : out(out),
      err(err),
      terminalFd(terminalFd),
      terminal(capabilities),
      program(program),
      position(position) {
    state.keys = keys;
    if (totalMs) state.totalMs = static_cast<long>(*totalMs);
    redrawer = std::thread(&LiveDisplay::redrawLoop, this);
}

LiveDisplay::~LiveDisplay() {
    finish();
}

void LiveDisplay::setLabel(Label which, const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (which == Label::errorText) {
        // The start of every run blanks the error page; only a real report counts.
        if (!isBlank(text)) errorReport = text;
        return;
    }
    // The times come from the position itself.
    if (which == Label::timeDisplay) return;
    state.values[static_cast<std::size_t>(which)] = valueOf(text);
}

void LiveDisplay::setSelection(long from, long to) {
    if (from == to) return;  // the highlight goes away; the last line played stays shown
    std::lock_guard<std::mutex> guard(lock);
    const std::size_t at =
        static_cast<std::size_t>(std::clamp<long>(from, 0, static_cast<long>(program.size())));
    const std::size_t before = at == 0 ? std::string::npos : program.rfind('\n', at - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    const std::size_t end = program.find('\n', at);
    state.line = 1 + static_cast<int>(std::count(program.begin(),
                                                 program.begin() + static_cast<long>(start), '\n'));
    state.lineText =
        program.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool LiveDisplay::sawErrorReport() const {
    std::lock_guard<std::mutex> guard(lock);
    return !errorReport.empty();
}

bool LiveDisplay::stoppedBySignal(int signal) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopSignal == 0) stopSignal = signal;
    }
    changed.notify_all();
    return true;
}

void LiveDisplay::finish() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping) return;
        stopping = true;
    }
    changed.notify_all();
    if (redrawer.joinable()) redrawer.join();
    draw(true);
}

void LiveDisplay::takeEcho() {
    if (echoTaken || tcgetattr(terminalFd, &echoModes) != 0) return;
    termios quiet = echoModes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    echoTaken = tcsetattr(terminalFd, TCSANOW, &quiet) == 0;
}

void LiveDisplay::giveEchoBack() {
    if (!echoTaken) return;
    echoTaken = false;
    // In the background the shell has put its own modes back already.
    if (inTerminalForeground(terminalFd)) tcsetattr(terminalFd, TCSANOW, &echoModes);
}

void LiveDisplay::holdDrawing() {
    std::lock_guard<std::mutex> frame(drawing);
    giveEchoBack();
    {
        std::lock_guard<std::mutex> guard(lock);
        held = true;
    }
    // The shell's prompt needs its cursor while this process is stopped.
    if (cursorHidden) out.line(terminal.showCursor, OutputPump::noKind);
    cursorHidden = false;
}

void LiveDisplay::drawAfresh() {
    {
        std::lock_guard<std::mutex> guard(lock);
        held = false;
        linesDrawn = 0;
    }
    changed.notify_all();
}

void LiveDisplay::redrawLoop() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        changed.wait_for(guard, redrawPeriod);
        if (stopping || held) continue;
        guard.unlock();
        draw(false);
        guard.lock();
    }
}

LiveState LiveDisplay::snapshot(bool final) {
    const LiveRun::Seen seen = run.seen();
    const std::int64_t playedMs = position.positionMs().value_or(0);
    const std::optional<std::int64_t> stepEndMs = position.stepEndMs();
    std::lock_guard<std::mutex> guard(lock);
    LiveState shown = state;
    shown.elapsedMs = static_cast<long>(playedMs);
    shown.status = phaseText(final ? LiveRun::Phase::ended : seen.phase);
    shown.printed = seen.printed;
    if (!seen.offset.empty()) shown.values[static_cast<std::size_t>(Label::offset)] = seen.offset;
    shown.heldHigh = seen.heldHigh;
    // Both on the line's schedule.
    if (stepEndMs && seen.phase != LiveRun::Phase::ended)
        shown.stepLeftMs = static_cast<long>(std::max<std::int64_t>(0, *stepEndMs - playedMs));
    if (stopSignal != 0) shown.stopping = stoppingText(stopSignal);
    if (seen.endReason)
        shown.endText = endText(*seen.endReason, stopSignal, seen.fault);
    else if (final)
        shown.endText =
            stopSignal != 0 ? endText(EndReason::signal, stopSignal, seen.fault) : "stopped";
    return shown;
}

void LiveDisplay::draw(bool final) {
    std::lock_guard<std::mutex> drawingFrame(drawing);
    const LiveState shown = snapshot(final);
    std::string report;
    int previous = 0;
    int signal = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (held && !final) return;
        report = errorReport;
        signal = stopSignal;
        // In the background the terminal is the shell's: nothing is drawn, and the frame in
        // the foreground again starts below whatever was written meanwhile.
        if (!inTerminalForeground(terminalFd)) linesDrawn = 0;
        previous = linesDrawn;
    }
    const bool foreground = inTerminalForeground(terminalFd);
    const int width = terminalWidth(terminalFd);
    const int rows = terminalRows(terminalFd);
    const std::vector<std::string> lines = renderFrame(shown, width, rows);
    if (!final) {
        if (!foreground) return;
        if (!shown.keys) takeEcho();
        if (previous > 0 && lines == lastFrame && width == lastWidth && rows == lastRows) return;
    }
    std::string frame = "\r";
    if (previous > 0 && mayHaveWrapped(lastFrame, width) && !terminal.clearScreen.empty())
        frame += terminal.clearScreen;
    else
        for (int i = 0; i < previous; ++i) frame += terminal.up;
    // Hidden only while the terminal is ours: a job in the background leaves it to the shell.
    if (previous == 0 && !final && !terminal.hideCursor.empty() && foreground) {
        frame += terminal.hideCursor;
        cursorHidden = true;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // Below the last line nothing of an earlier, taller frame may stay.
        frame += lines[i] +
                 (last && !terminal.eraseBelow.empty() ? terminal.eraseBelow : terminal.eraseLine);
        if (!last) frame += "\n";
    }
    if (final) {
        frame += terminal.showCursor;
        cursorHidden = false;
        giveEchoBack();
    }
    // Later frames share one kind, so a terminal that falls behind gets only the newest; the first
    // is never dropped, since the others move the cursor up over it.
    out.line(frame, previous == 0 ? OutputPump::noKind : 0);
    lastFrame = lines;
    lastWidth = width;
    lastRows = rows;
    {
        std::lock_guard<std::mutex> guard(lock);
        linesDrawn = static_cast<int>(lines.size());
    }
    if (!final) return;
    // Below the final frame, once it is out: the two streams share the terminal.
    out.drain(finalFrameMs);
    if (!report.empty()) err.line(report);
    if (signal != 0) err.line("zelt-run: " + stoppingText(signal));
}
