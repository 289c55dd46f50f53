#pragma once
#include <chrono>
#include <string>

// The lines zelt-sim writes for what reaches it: on standard output "+1.234 s  TEXT", seconds
// since start; in the --log file the same with the wall-clock time in front,
// "2026-12-18T04:05:51.123Z  +1.234 s  TEXT", or with --json one object a line:
// {"time":"2026-12-18T04:05:51.123Z","seconds":1.234,"text":"A frequency ...","bytes":"4E 00"}
// ("bytes" only for a command).
namespace sim {

using WallClock = std::chrono::system_clock;

struct LogEntry {
    double seconds = 0;  // since the generator started
    std::string text;    // the command or line event in words
    std::string bytes;   // a command's bytes in hex; empty for a line event
};

// ISO 8601 in UTC with milliseconds: "2026-12-18T04:05:51.123Z".
std::string wallClockText(WallClock::time_point when);

std::string outputLine(const LogEntry& entry);
std::string logFileLine(const LogEntry& entry, WallClock::time_point when, bool json);

}  // namespace sim
