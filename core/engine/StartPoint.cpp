#include "engine/StartPoint.h"

#include <cctype>
#include <climits>

namespace {

// The digits at `at` as a number, moving `at` past them; false without any or on overflow.
bool readNumber(const std::string& text, std::size_t* at, std::int64_t* value) {
    const std::size_t begin = *at;
    std::int64_t number = 0;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
        const int digit = text[*at] - '0';
        if (number > (INT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
        ++*at;
    }
    *value = number;
    return *at > begin;
}

}  // namespace

bool parseStartTime(const std::string& text, std::int64_t* ms) {
    std::size_t at = 0;
    std::int64_t number = 0;
    if (!readNumber(text, &at, &number)) return false;
    if (at == text.size()) {
        *ms = number;
        return true;
    }
    // h, m and s in that order, each at most once.
    static const struct {
        char unit;
        std::int64_t ms;
    } units[] = {{'h', 3600000}, {'m', 60000}, {'s', 1000}};
    std::int64_t total = 0;
    std::size_t next = 0;
    for (;;) {
        while (next < 3 && units[next].unit != text[at]) ++next;
        if (next == 3) return false;
        if (number > (INT64_MAX - total) / units[next].ms) return false;
        total += number * units[next].ms;
        ++at;
        ++next;
        if (at == text.size()) break;
        if (!readNumber(text, &at, &number) || at == text.size()) return false;
    }
    *ms = total;
    return true;
}
