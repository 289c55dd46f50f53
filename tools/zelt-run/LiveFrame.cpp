#include "LiveFrame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "TextWidth.h"

namespace {

using Label = DisplayTarget::Label;
constexpr int barWidth = 24;

// "Time       total: 0h2m30s     remaining: 0h1m28s": the two times, either may be blank.
void splitTimes(const std::string& value, std::string* total, std::string* left) {
    const std::size_t mark = value.find("remaining:");
    *total = value.substr(0, mark);
    *left = mark == std::string::npos ? "" : value.substr(mark + 10);
    for (std::string* text : {total, left}) {
        text->erase(std::remove_if(text->begin(), text->end(),
                                   [](unsigned char c) { return std::isspace(c); }),
                    text->end());
    }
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

// From the exact total when the dry run gave one, else from the estimate's total; either way
// the time left follows the position, so it moves every second.
Progress progressOf(const LiveState& state) {
    Progress progress;
    std::string total, left;
    splitTimes(state.value(Label::timeDisplay), &total, &left);
    long totalMs = state.totalMs;
    if (totalMs < 0 && secondsOf(total) >= 0) totalMs = secondsOf(total) * 1000;
    progress.played = durationText(state.elapsedMs / 1000);
    if (totalMs < 0) return progress;
    progress.known = true;
    progress.total = durationText(totalMs / 1000);
    // Rounded up, so that the time left reads 0 only at the end.
    progress.left = durationText(std::max(0L, (totalMs - state.elapsedMs + 999) / 1000));
    if (totalMs > 0)
        progress.done = std::clamp(static_cast<double>(state.elapsedMs) / totalMs, 0.0, 1.0);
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
        "channel A  " + padToWidth(v(Label::chAFreq), 22) + "duty " +
            padToWidth(v(Label::chADuty), 12) + "wave " + v(Label::chAWave),
        "channel B  " + padToWidth(v(Label::chBFreq), 22) + "duty " + v(Label::chBDuty),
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
        "A  " + v(Label::chAFreq) + "  duty " + v(Label::chADuty) + "  " + v(Label::chAWave),
        "B  " + v(Label::chBFreq) + "  duty " + v(Label::chBDuty),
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
    const auto& v = [&state](Label label) -> const std::string& { return state.value(label); };
    const Progress progress = progressOf(state);
    std::string where = progress.known ? percentText(progress.done) + " " + progress.left + " left"
                                       : "played " + progress.played;
    if (state.line > 0) where += "  line " + std::to_string(state.line);
    const std::string channels = "A " + v(Label::chAFreq) + "  B " + v(Label::chBFreq);
    std::string last = lastLine(state);
    if (last.rfind("keys", 0) == 0 || last.empty()) last = state.status + "  keys p h s r q";
    if (!state.keys && state.endText.empty() && state.stopping.empty()) last = state.status;
    if (rows >= 4) return {channels, where, last};
    if (rows == 3) return {where, last};
    return {state.endText.empty() && state.stopping.empty() ? where : last};
}

}  // namespace

long secondsOf(const std::string& hms) {
    long hours = 0, minutes = 0, seconds = 0;
    int used = 0;
    if (std::sscanf(hms.c_str(), "%ldh%ldm%lds%n", &hours, &minutes, &seconds, &used) != 3 ||
        used != static_cast<int>(hms.size()))
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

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
