#include "language/Duration.h"

#include <vector>

#include "language/Convert.h"

bool parseDuration(const std::string& text, double* seconds) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* arg = buffer.data();
    const char units[] = {'h', 'm', 's'};
    const double scale[] = {3600.0, 60.0, 1.0};
    char* marks[3] = {nullptr, nullptr, nullptr};
    for (char* p = arg; *p != '\0'; ++p) {
        for (int u = 0; u < 3; ++u) {
            if (*p != units[u]) continue;
            if (marks[u] != nullptr || p == arg) return false;
            marks[u] = p;
        }
    }
    char* lastMark = nullptr;
    for (char* mark : marks) {
        if (mark == nullptr) continue;
        if (lastMark != nullptr && mark < lastMark) return false;
        lastMark = mark;
    }
    Convert conv;
    if (lastMark == nullptr) return conv.str2dbl(arg, seconds);
    if (lastMark[1] != '\0') return false;

    double total = 0.0;
    char* part = arg;
    for (int u = 0; u < 3; ++u) {
        if (marks[u] == nullptr) continue;
        *marks[u] = '\0';
        double value = 0.0;
        if (!conv.str2dbl(part, &value)) return false;
        total += value * scale[u];
        part = marks[u] + 1;
    }
    *seconds = total;
    return true;
}
