#include "UtcTimestamp.h"

#include <cstdio>
#include <ctime>

std::string utcTimestamp(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    // Floored, so that a moment before a whole second never reads as the second itself.
    const system_clock::time_point whole = floor<seconds>(at);
    const long long millis = duration_cast<milliseconds>(at - whole).count();
    const std::time_t seconds = system_clock::to_time_t(whole);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];  // room for any int the fields could hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}
