#include "FaultReport.h"

#include <cstdlib>

namespace {

const std::string head = "ERROR: ";
const std::string nearLine = "\nnear line ";

}  // namespace

std::optional<FaultReport> parseFaultReport(const std::string& report) {
    if (report.compare(0, head.size(), head) != 0) return std::nullopt;
    // A fault text never holds a line break: it is a word of the program or a fixed text.
    const std::size_t near = report.find(nearLine, head.size());
    if (near == std::string::npos) return std::nullopt;
    const char* number = report.c_str() + near + nearLine.size();
    char* end = nullptr;
    const unsigned long line = std::strtoul(number, &end, 10);
    if (end == number || *end != ':' || line == 0) return std::nullopt;
    return FaultReport{static_cast<unsigned>(line), report.substr(head.size(), near - head.size())};
}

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
