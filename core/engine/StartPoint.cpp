#include "engine/StartPoint.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "language/Duration.h"

namespace {

constexpr double kLongestMs = 1e6 * 3600.0 * 1000.0;

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "1500ms": whole milliseconds.
bool readMilliseconds(const std::string& digits, double* ms) {
    if (!allDigits(digits) || digits.size() > 16) return false;
    *ms = std::stod(digits);
    return true;
}

// "1:30" or "1:00:30": whole hours and minutes, seconds with decimals; minutes and seconds
// after a colon below 60.
bool readClockForm(const std::string& text, double* ms) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
        parts.push_back(text.substr(from, colon - from));
    parts.push_back(text.substr(from));
    if (parts.size() > 3) return false;
    double seconds = 0.0;
    const std::string& last = parts.back();
    if (last.find_first_not_of("0123456789.") != std::string::npos ||
        !parseDuration(last, &seconds) || seconds >= 60.0)
        return false;
    double total = seconds;
    double scale = 60.0;
    for (std::size_t i = parts.size() - 1; i-- > 0; scale *= 60.0) {
        if (!allDigits(parts[i]) || parts[i].size() > 12) return false;
        const double value = std::stod(parts[i]);
        if (i > 0 && value >= 60.0) return false;
        total += value * scale;
    }
    *ms = total * 1000.0;
    return true;
}

}  // namespace

bool parseStartTime(const std::string& text, std::int64_t* ms) {
    double exact = 0.0;
    bool read = false;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0)
        read = readMilliseconds(text.substr(0, text.size() - 2), &exact);
    else if (text.find(':') != std::string::npos)
        read = readClockForm(text, &exact);
    else if (double seconds = 0.0; parseDuration(text, &seconds)) {
        exact = seconds * 1000.0;
        read = true;
    }
    if (!read || !(exact <= kLongestMs)) return false;
    *ms = std::llround(exact);
    return true;
}

std::string startTimeText(std::int64_t ms) {
    if (ms < 0) ms = 0;
    char text[64];
    const long long seconds = ms / 1000;
    const long long millis = ms % 1000;
    const int length = std::snprintf(text, sizeof text, "%lldh%lldm%lld", seconds / 3600,
                                     seconds % 3600 / 60, seconds % 60);
    if (millis != 0) std::snprintf(text + length, sizeof text - length, ".%03lld", millis);
    return std::string(text) + "s";
}
