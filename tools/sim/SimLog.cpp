/*
 * Builds the text of one log line and leaves writing it, and its line end, to the caller. The
 * plain file line is the standard output line with the time in front, so a change to outputLine()
 * shows in both. The JSON line shares only the time and seconds formatting.
 */
#include "SimLog.h"

#include <cstdio>
#include <ctime>

namespace sim {

namespace {

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

}  // namespace

std::string wallClockText(WallClock::time_point when) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Overwrites strftime's terminator at text[length] to append the milliseconds, padded to three
    // digits: 7 gives ".007Z".
    std::snprintf(text + length, sizeof text - length, ".%03dZ",
                  static_cast<int>(sinceEpoch.count() % 1000));
    return text;
}

std::string outputLine(const LogEntry& entry) {
    return "+" + secondsText(entry.seconds) + " s  " + entry.text;
}

std::string logFileLine(const LogEntry& entry, WallClock::time_point when, bool json) {
    if (!json) return wallClockText(when) + "  " + outputLine(entry);
    std::string line = "{\"time\":\"" + wallClockText(when) +
                       "\",\"seconds\":" + secondsText(entry.seconds) +
                       ",\"text\":" + jsonString(entry.text);
    // Hex text needs no escaping.
    if (!entry.bytes.empty()) line += ",\"bytes\":\"" + entry.bytes + "\"";
    return line + "}";
}

}  // namespace sim
