#include "EndText.h"

#include <cstdio>

std::string endText(EndReason reason, int signal, const std::optional<RunFault>& fault) {
    switch (reason) {
        case EndReason::signal:
            return signal > 0 ? "stopped by signal " + std::to_string(signal) : "stopped";
        case EndReason::fault:
            break;
        default:
            return endReasonName(reason);
    }
    if (!fault) return "fault";
    if (fault->generator) return "generator lost";
    if (fault->line == 0) return "fault: " + fault->text;
    return "fault in line " + std::to_string(fault->line) + ": " + fault->text;
}

std::string spanText(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t hours = ms / 3600000;
    const std::int64_t minutes = ms / 60000 % 60;
    const std::int64_t millis = ms % 60000;
    char seconds[24];
    if (millis % 1000 == 0)
        std::snprintf(seconds, sizeof seconds, "%llds", static_cast<long long>(millis / 1000));
    else {
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(millis) / 1000.0);
        std::string trimmed = seconds;
        trimmed.erase(trimmed.find_last_not_of('0') + 1);
        std::snprintf(seconds, sizeof seconds, "%ss", trimmed.c_str());
    }
    std::string text;
    if (hours > 0) text += std::to_string(hours) + "h";
    if (hours > 0 || minutes > 0) text += std::to_string(minutes) + "m";
    return text + seconds;
}
