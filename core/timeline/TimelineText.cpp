#include "timeline/TimelineText.h"

#include <cstdio>

std::string programTimeText(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%lldh%lldm%llds", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::int64_t timeLeftMs(std::int64_t totalMs, std::int64_t positionMs) {
    return totalMs > positionMs ? totalMs - positionMs : 0;
}

std::string timeLeftLine(const DryRunResult& result, std::int64_t elapsedMs) {
    const std::int64_t left = timeLeftMs(result.totalMs, elapsedMs);
    switch (result.ending) {
        case DryRunResult::Ending::finished:
            return "exact time left " + programTimeText(left);
        case DryRunResult::Ending::endless:
            return "exact time left: endless";
        case DryRunResult::Ending::cut:
            return "exact time left: more than " + programTimeText(left);
        case DryRunResult::Ending::fault:
            break;
    }
    return "exact time left: none, the program has a fault";
}

std::string exactTimeLine(const DryRunResult& result) {
    using Ending = DryRunResult::Ending;
    using Limit = DryRunResult::Limit;
    switch (result.ending) {
        case Ending::finished:
            return "exact time " + programTimeText(result.totalMs) + " (" +
                   std::to_string(result.totalMs) + " ms)";
        case Ending::endless:
            return "exact time: endless";
        case Ending::fault:
            return "exact time: none, the program has a fault";
        case Ending::cut:
            break;
    }
    switch (result.cutBy) {
        case Limit::time:
            return "exact time: more than " + programTimeText(result.limits.maxMs);
        case Limit::rows:
            return "exact time: more than " + std::to_string(result.limits.maxRows) + " steps";
        case Limit::jumps:
            return "exact time: more than " + std::to_string(result.limits.maxIdleJumps) +
                   " jumps without a wait";
        case Limit::none:
            break;
    }
    return "exact time: unknown";
}

namespace {

// Short runs in whole milliseconds, so that an 8 ms run does not read "0.0 s".
std::string runLengthText(std::int64_t ms) {
    if (ms >= 60000) return programTimeText(ms);
    if (ms < 1000) return std::to_string(ms) + " ms";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

}  // namespace

std::string lineNoteText(const LineNote& note, const DryRunResult& result) {
    return "note: line " + std::to_string(note.line) + ": " + lineNoteBody(note, result);
}

std::string lineNoteBody(const LineNote& note, const DryRunResult& result) {
    char text[160];
    std::snprintf(text, sizeof text, "steps of %d ms take %.1f ms on the line", note.dwellMs,
                  static_cast<double>(note.stepUs) / 1000.0);
    std::string line = text;
    if (result.ending == DryRunResult::Ending::finished)
        line += "; the whole run lasts " + runLengthText(result.totalMs);
    return line;
}

std::string limitsLine(const GeneratorModel& model) {
    return "limits: model " + std::to_string(model.model) + " (" + model.name() + "), crystal " +
           std::to_string(model.crystal) + ", clock " + std::to_string(model.clock) +
           "; channel A up to " + hzText(model.limitA()) + " Hz, channel B up to " +
           hzText(model.limitB()) + " Hz";
}

std::string hzText(double hz) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", hz);
    std::string result = text;
    result.erase(result.find_last_not_of('0') + 1);
    if (!result.empty() && result.back() == '.') result.pop_back();
    return result;
}
