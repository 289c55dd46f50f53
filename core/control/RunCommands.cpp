#include "control/RunCommands.h"

#include <cctype>

#include "timeline/TimelineText.h"

namespace {

const char* const kOk = R"({"ok":true})";

std::string refusal(const char* why) {
    return std::string(R"({"ok":false,"error":")") + why + "\"}";
}

std::string trimmed(const std::string& line) {
    std::size_t from = 0;
    std::size_t to = line.size();
    while (from < to && std::isspace(static_cast<unsigned char>(line[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(line[to - 1]))) --to;
    return line.substr(from, to - from);
}

bool known(const std::string& command) {
    for (const char* name : {"pause", "resume", "hold", "release", "skip", "stop", "status"})
        if (command == name) return true;
    return false;
}

std::string number(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "null";
}

std::string status(const RunControls::State& state, const RunCommandTarget& run) {
    const RunPosition::Snapshot now = run.position.snapshot();
    const std::optional<std::int64_t> total = run.time.totalMs();
    std::optional<std::int64_t> left;
    if (total && now.lineMs) left = timeLeftMs(*total, *now.lineMs);
    const char* shown = state.held ? "held" : state.paused ? "paused" : "playing";
    return std::string(R"({"ok":true,"state":")") + shown + R"(","line":)" +
           std::to_string(now.line) + R"(,"program_ms":)" + number(now.programMs) +
           R"(,"line_ms":)" + number(now.lineMs) + R"(,"left_ms":)" + number(left) +
           R"(,"total_ms":)" + number(total) + "}";
}

// Each control acts only from the state that lets it, so a repeat is refused rather than
// toggling back.
std::string act(const std::string& command, const RunControls::State& state,
                RunControls& controls) {
    if (command == "pause") {
        if (state.held) return refusal("held: release first");
        if (state.paused) return refusal("already paused");
        controls.togglePause();
    } else if (command == "resume") {
        if (!state.paused) return refusal("not paused");
        controls.resume();
    } else if (command == "hold") {
        if (state.paused) return refusal("paused: resume first");
        if (state.held) return refusal("already held");
        controls.toggleHold();
    } else if (command == "release") {
        if (!state.held) return refusal("not held");
        controls.toggleHold();
    } else if (command == "skip") {
        controls.skip();
    } else {
        controls.stop();
    }
    return kOk;
}

}  // namespace

std::string answerWithoutRun(const std::string& line) {
    const std::string command = trimmed(line);
    if (!known(command)) return refusal("unknown command");
    if (command == "status") return R"({"ok":true,"state":"idle"})";
    return refusal("no run");
}

std::string answerRunCommand(const std::string& line, const RunCommandTarget& run) {
    const std::string command = trimmed(line);
    if (!known(command)) return refusal("unknown command");
    const RunControls::State state = run.controls.state();
    if (!state.running) return answerWithoutRun(command);
    if (command == "status") return status(state, run);
    return act(command, state, run.controls);
}
