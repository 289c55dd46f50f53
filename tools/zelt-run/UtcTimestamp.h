#pragma once
#include <chrono>
#include <string>

// A moment of the wall clock as ISO 8601 in UTC with milliseconds, the form other instruments'
// logs use: "2026-12-18T04:10:00.123Z".
std::string utcTimestamp(std::chrono::system_clock::time_point at);
