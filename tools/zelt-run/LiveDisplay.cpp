#include "LiveDisplay.h"

#include <algorithm>
#include <chrono>

#include "DryRun.h"

namespace {

// A calm pace: the eye cannot follow faster, and a slow terminal is not flooded.
constexpr auto redrawPeriod = std::chrono::milliseconds(200);
constexpr std::size_t captionLength = 18;

std::string valueOf(const std::string& labelText) {
    std::string value = labelText.size() > captionLength ? labelText.substr(captionLength) : "";
    const std::size_t end = value.find_last_not_of(' ');
    value.erase(end == std::string::npos ? 0 : end + 1);
    return value;
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

LiveDisplay::LiveDisplay(OutputPump& out, OutputPump& err, int terminalFd,
                         const TerminalCapabilities& capabilities, const std::string& program,
                         const GeneratorModel& generator)
    : out(out), err(err), terminalFd(terminalFd), terminal(capabilities), program(program) {
    redrawer = std::thread(&LiveDisplay::redrawLoop, this);
    exactTotal = std::thread(&LiveDisplay::findExactTotal, this, generator);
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
    std::string value = valueOf(text);
    // Each run starts and ends by blanking the time; the summary keeps the last one shown.
    if (which == Label::timeDisplay && value.find_first_not_of(" remaining:") == std::string::npos)
        return;
    state.values[static_cast<std::size_t>(which)] = std::move(value);
    dirty = true;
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
    dirty = true;
}

// Bounded by the dry run's limits; a program without an end has no bar.
void LiveDisplay::findExactTotal(const GeneratorModel& generator) {
    DryRunLimits limits;
    limits.keptRows = 0;
    limits.keptCommands = 0;
    const DryRunResult result = dryRun(program, generator, limits);
    if (result.ending != DryRunResult::Ending::finished) return;
    std::lock_guard<std::mutex> guard(lock);
    state.totalMs = static_cast<long>(result.totalMs);
    dirty = true;
}

bool LiveDisplay::sawErrorReport() const {
    std::lock_guard<std::mutex> guard(lock);
    return !errorReport.empty();
}

void LiveDisplay::finish() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping) return;
        stopping = true;
    }
    changed.notify_all();
    if (redrawer.joinable()) redrawer.join();
    if (exactTotal.joinable()) exactTotal.join();
    draw(true);
}

void LiveDisplay::holdDrawing() {
    std::lock_guard<std::mutex> frame(drawing);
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
        dirty = true;
    }
    changed.notify_all();
}

void LiveDisplay::redrawLoop() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        changed.wait_for(guard, redrawPeriod,
                         [this] { return stopping || (linesDrawn == 0 && !held); });
        if (stopping || !dirty || held) continue;
        guard.unlock();
        draw(false);
        guard.lock();
    }
}

void LiveDisplay::draw(bool final) {
    std::lock_guard<std::mutex> drawingFrame(drawing);
    LiveState shown;
    std::string report;
    int previous = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (held && !final) return;
        state.ended = final;
        state.elapsedMs = static_cast<long>(position.programMs().value_or(0));
        shown = state;
        report = errorReport;
        dirty = false;
        previous = linesDrawn;
    }
    const std::vector<std::string> lines = renderFrame(shown, terminalWidth(terminalFd) - 1);
    std::string frame = "\r";
    for (int i = 0; i < previous; ++i) frame += terminal.up;
    // Hidden only while the terminal is ours: a job in the background leaves it to the shell.
    if (previous == 0 && !final && !terminal.hideCursor.empty() &&
        inTerminalForeground(terminalFd)) {
        frame += terminal.hideCursor;
        cursorHidden = true;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        frame += lines[i] + terminal.eraseLine;
        if (i + 1 < lines.size()) frame += "\n";
    }
    if (final) {
        frame += terminal.showCursor;
        cursorHidden = false;
    }
    // Later frames share one kind, so a terminal that falls behind gets only the newest; the first
    // is never dropped, since the others move the cursor up over it.
    out.line(frame, previous == 0 ? OutputPump::noKind : 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        linesDrawn = static_cast<int>(lines.size());
    }
    if (final && !report.empty()) err.line(report);
}
