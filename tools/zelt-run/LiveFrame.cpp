#include "LiveFrame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

using Label = DisplayTarget::Label;
constexpr int minimumWidth = 40;
constexpr int barWidth = 30;

std::string fit(std::string text, int width) {
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
    return text;
}

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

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

std::string durationText(long seconds);

std::string progressLine(const LiveState& state) {
    std::string total, left;
    splitTimes(state.value(Label::timeDisplay), &total, &left);
    long totalSeconds = secondsOf(total);
    long leftSeconds = secondsOf(left);
    if (state.totalMs >= 0) {
        totalSeconds = state.totalMs / 1000;
        // Cut like the total, so the time left never reads more than the total.
        leftSeconds = std::max(0L, (state.totalMs - state.elapsedMs) / 1000);
        total = durationText(totalSeconds);
        left = durationText(leftSeconds);
    }
    if (totalSeconds <= 0 || leftSeconds < 0) {
        return total.empty() ? "time  no estimate" : "time  total " + total;
    }
    const double done = std::clamp(1.0 - static_cast<double>(leftSeconds) / totalSeconds, 0.0, 1.0);
    const int filled = static_cast<int>(done * barWidth + 0.5);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(done * 100.0 + 0.5));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] " + percent + "  " +
           left + " left of " + (total.empty() ? "?" : total);
}

std::string keysLine(const LiveState& state) {
    if (state.ended) return "run ended";
    const std::string& status = state.value(Label::status);
    std::string active;
    if (status == "Paused") active = "  [PAUSED: r resumes]";
    if (status == "Hold") active = "  [HOLD: h releases]";
    return "keys  p pause  h hold  s skip  r resume  q stop" + active;
}

std::string durationText(long seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%ldh%ldm%lds", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return text;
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

std::vector<std::string> renderFrame(const LiveState& state, int width) {
    width = std::max(width, minimumWidth);
    const auto& v = [&state](Label label) -> const std::string& { return state.value(label); };
    std::vector<std::string> lines = {
        "channel A  " + padded(v(Label::chAFreq), 22) + "duty " + padded(v(Label::chADuty), 12) +
            "wave " + v(Label::chAWave),
        "channel B  " + padded(v(Label::chBFreq), 22) + "duty " + v(Label::chBDuty),
        "offset     " + padded(v(Label::offset), 22) + "status " + v(Label::status),
        state.line > 0 ? "line " + std::to_string(state.line) + ": " + state.lineText
                       : std::string("line -"),
        progressLine(state),
        keysLine(state),
    };
    for (std::string& line : lines) line = fit(line, width);
    return lines;
}
