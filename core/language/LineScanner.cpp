#include "language/LineScanner.h"

#include <cstring>

namespace {
char* scanToken(char*& pos, const char* separators, const char* skip) {
    while (*pos != '\0' && std::strchr(skip, *pos) != nullptr) ++pos;
    if (*pos == '\0') return nullptr;
    char* start = pos;
    while (*pos != '\0' && std::strchr(separators, *pos) == nullptr) ++pos;
    if (*pos != '\0') *pos++ = '\0';
    return start;
}
}  // namespace

char* LineScanner::nextWord() {
    return scanToken(pos, ", \t\r\n", ", \t\r\n");
}

char* LineScanner::nextArg(bool last) {
    const char* separators = last ? " \t\r\n" : " \t";
    return scanToken(pos, separators, separators);
}

char* LineScanner::rest() {
    char* start = pos;
    pos += std::strlen(pos);
    return start;
}
