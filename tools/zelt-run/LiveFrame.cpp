#include "LiveFrame.h"

#include <algorithm>
#include <cstdio>

#include "TextWidth.h"
#include "timeline/TimelineText.h"

namespace {

using Label = DisplayTarget::Label;
constexpr int barWidth = 24;

// The channel's frequency as the frame shows it: one held at a steady level says so, whatever
// its label still shows.
std::string frequencyOf(const LiveState& state, int channel) {
    if (state.heldHigh[static_cast<std::size_t>(channel)]) return "0 HZ, held high";
    return state.value(channel == 0 ? Label::chAFreq : Label::chBFreq);
}

std::string durationText(long seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%ldh%ldm%lds", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return text;
}

struct Progress {
    bool known = false;  // a total to measure against
    double done = 0;     // 0..1
    std::string left;    // "0h1m28s"
    std::string total;
    std::string played;  // without a total
};

// From the run's exact total and its position on the line's schedule, told as the Time label
// and the Timeline tell them.
Progress progressOf(const LiveState& state) {
    Progress progress;
    progress.played = durationText(state.elapsedMs / 1000);
    if (state.totalMs < 0) return progress;
    progress.known = true;
    progress.total = programTimeText(state.totalMs);
    progress.left = programTimeText(timeLeftMs(state.totalMs, state.elapsedMs));
    if (state.totalMs > 0)
        progress.done = std::clamp(static_cast<double>(state.elapsedMs) / state.totalMs, 0.0, 1.0);
    else
        progress.done = state.endText.empty() ? 0.0 : 1.0;
    return progress;
}

std::string percentText(double done) {
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(done * 100.0));
    return percent;
}

std::string stepLeftText(const LiveState& state) {
    if (state.stepLeftMs < 0 || !state.endText.empty()) return "";
    return "step " + durationText((state.stepLeftMs + 999) / 1000) + " left";
}

std::string progressLine(const LiveState& state) {
    const Progress progress = progressOf(state);
    const std::string step = stepLeftText(state);
    if (!progress.known) {
        const std::string text = "time  played " + progress.played;
        return step.empty() ? text : text + "  " + step;
    }
    const int filled = static_cast<int>(progress.done * barWidth);
    std::string text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] " +
                       percentText(progress.done) + "  " + progress.left + " left of " +
                       progress.total;
    return step.empty() ? text : text + "  " + step;
}

// The last line: how the run ended, that it is stopping, or the keys.
std::string lastLine(const LiveState& state) {
    if (!state.endText.empty()) return state.endText;
    if (!state.stopping.empty()) return state.stopping;
    if (!state.keys) return "";
    std::string active;
    if (state.status == "paused") active = "  [PAUSED: r resumes]";
    if (state.status == "held") active = "  [HOLD: h releases]";
    return "keys  p pause  h hold  s skip  r resume  q stop" + active;
}

std::vector<std::string> fullFrame(const LiveState& state) {
    const auto& v = [&state](Label label) -> const std::string& { return state.value(label); };
    std::vector<std::string> lines = {
        "channel A  " + padToWidth(frequencyOf(state, 0), 22) + "duty " +
            padToWidth(v(Label::chADuty), 12) + "wave " + v(Label::chAWave),
        "channel B  " + padToWidth(frequencyOf(state, 1), 22) + "duty " + v(Label::chBDuty),
        "offset     " + padToWidth(v(Label::offset), 22) + "status " + state.status,
        "print      " + state.printed,
        state.line > 0 ? "line " + std::to_string(state.line) + ": " + state.lineText
                       : std::string("line -"),
        progressLine(state),
    };
    const std::string last = lastLine(state);
    if (!last.empty()) lines.push_back(last);
    return lines;
}

// The same seven lines for 40 to 79 columns: no padding, no bar, short keys.
std::vector<std::string> narrowFrame(const LiveState& state) {
    const auto& v = [&state](Label label) -> const std::string& { return state.value(label); };
    const Progress progress = progressOf(state);
    std::string where = progress.known ? percentText(progress.done) + "  " + progress.left + " left"
                                       : "played " + progress.played;
    const std::string step = stepLeftText(state);
    if (!step.empty()) where += "  " + step;
    std::string last = lastLine(state);
    if (last.rfind("keys", 0) == 0) {
        last = "keys p h s r q";
        if (state.status == "paused") last += "  [PAUSED: r resumes]";
        if (state.status == "held") last += "  [HOLD: h releases]";
    }
    std::vector<std::string> lines = {
        "A  " + frequencyOf(state, 0) + "  duty " + v(Label::chADuty) + "  " + v(Label::chAWave),
        "B  " + frequencyOf(state, 1) + "  duty " + v(Label::chBDuty),
        "offset " + v(Label::offset) + "  " + state.status,
        "print  " + state.printed,
        state.line > 0 ? "line " + std::to_string(state.line) + ": " + state.lineText
                       : std::string("line -"),
        where,
    };
    if (!last.empty()) lines.push_back(last);
    return lines;
}

// Three short lines at most, the most telling first kept when fewer rows are there.
std::vector<std::string> compactFrame(const LiveState& state, int rows) {
    const Progress progress = progressOf(state);
    std::string where = progress.known ? percentText(progress.done) + " " + progress.left + " left"
                                       : "played " + progress.played;
    if (state.line > 0) where += "  line " + std::to_string(state.line);
    const std::string channels = "A " + frequencyOf(state, 0) + "  B " + frequencyOf(state, 1);
    std::string last = lastLine(state);
    if (last.rfind("keys", 0) == 0 || last.empty()) last = state.status + "  keys p h s r q";
    if (!state.keys && state.endText.empty() && state.stopping.empty()) last = state.status;
    if (rows >= 4) return {channels, where, last};
    if (rows == 3) return {where, last};
    return {state.endText.empty() && state.stopping.empty() ? where : last};
}

}  // namespace

std::vector<std::string> renderFrame(const LiveState& state, int width, int rows) {
    const bool compact = width < fullFrameColumns || rows < fullFrameRows;
    std::vector<std::string> lines = compact                    ? compactFrame(state, rows)
                                     : width < wideFrameColumns ? narrowFrame(state)
                                                                : fullFrame(state);
    // The last column stays free: a character there leaves the cursor waiting to wrap.
    const int columns = std::max(1, width - 1);
    for (std::string& line : lines) line = cutToWidth(line, columns);
    return lines;
}
