/*
 * Converts between byte offsets and the engine's line numbers by scanning the text from its start
 * at each call.
 */
#include "run/FaultReport.h"

#include <algorithm>

std::size_t engineLineOffset(const std::string& program, unsigned line) {
    std::size_t offset = 0;
    for (unsigned i = 1; i < line; ++i) {
        const std::size_t feed = program.find('\n', offset);
        if (feed == std::string::npos) return program.size();
        offset = feed + 1;
        if (offset < program.size() && program[offset] == '\r') ++offset;
    }
    return offset;
}

unsigned engineLineAt(const std::string& program, std::size_t offset) {
    // An offset past the end gives the last line.
    const std::size_t end = std::min(offset, program.size());
    return 1 + static_cast<unsigned>(std::count(program.begin(), program.begin() + end, '\n'));
}
