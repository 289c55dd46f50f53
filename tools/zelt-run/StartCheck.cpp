#include "StartCheck.h"

#include "timeline/StartReach.h"

namespace {

// A word of the shell: quoted when it holds anything but plain characters.
std::string shellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-+=/.,:@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string startProblemText(const StartPoint& start, const std::string& given,
                             const std::string& reason) {
    if (reason.empty()) return {};
    return given + " " + startPointText(start) + ": " + reason;
}

std::string startAtValue(std::int64_t programMs) {
    return startTimeText(programMs);
}

std::string resumeHint(const std::string& port, const std::string& file, std::int64_t programMs) {
    return "to resume: zelt-run --port " + shellWord(port) + " --start-at " +
           shellWord(startAtValue(programMs)) + " " + shellWord(file);
}
