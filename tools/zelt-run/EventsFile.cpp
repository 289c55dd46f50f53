#include "EventsFile.h"

#include <charconv>
#include <cstdio>

namespace {

std::string field(const char* name, const std::string& value) {
    return std::string(",\"") + name + "\":" + value;
}

std::string field(const char* name, std::int64_t value) {
    return field(name, std::to_string(value));
}

// Length of the UTF-8 sequence that begins at `at`, or 0 when it is not a whole valid one.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    std::size_t length = first < 0x80                     ? 1
                         : first >= 0xC2 && first <= 0xDF ? 2
                         : first >= 0xE0 && first <= 0xEF ? 3
                         : first >= 0xF0 && first <= 0xF4 ? 4
                                                          : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = utf8Length(text, i)) {
            out.append(text, i, length);
            i += length;
            continue;
        } else {
            out += "\xEF\xBF\xBD";
        }
        ++i;
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::int64_t EventsFile::lineMs(std::int64_t lineUs) {
    return (lineUs + 500) / 1000;
}

EventsFile::EventsFile(OutputPump& out, std::optional<std::int64_t> totalMs)
    : out(out), total(totalMs), began(std::chrono::steady_clock::now()) {}

void EventsFile::write(const char* kind, const std::string& fields) {
    const std::int64_t wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - began)
                                    .count();
    out.line("{\"event\":\"" + std::string(kind) + "\"" + field("wall_ms", wallMs) + fields + "}");
}

void EventsFile::runStarted(const RunStart& start) {
    write("start", field("port", jsonString(start.port)) + field("model", jsonString(start.model)) +
                       field("total_ms", total ? std::to_string(*total) : "null"));
}

void EventsFile::stepBegan(const StepBegan& step) {
    if (!inPass) return;  // the start sequence's moment at 0 Hz is no step of the program
    write("step", field("line", step.line) +
                      field("channel", std::string(step.channel == 0 ? "\"A\"" : "\"B\"")) +
                      field("hz", jsonNumber(step.hz)) + field("dwell_ms", step.dwellMs) +
                      field("program_ms", step.programMs) + field("line_ms", lineMs(step.lineUs)));
}

void EventsFile::pauseBegan(const PauseBegan& pause) {
    write("pause", field("line", pause.line) + field("length_ms", pause.lengthMs) +
                       field("program_ms", pause.programMs) +
                       field("line_ms", lineMs(pause.lineUs)));
}

void EventsFile::moment(const char* kind, std::int64_t programMs) {
    write(kind, field("program_ms", programMs));
}

void EventsFile::fault(const RunFault& fault) {
    write("fault", field("line", fault.line != 0 ? std::to_string(fault.line) : "null") +
                       field("text", jsonString(fault.text)));
}

void EventsFile::ended(const RunEnd& end) {
    write("end", field("reason", jsonString(endReasonName(end.reason))) +
                     field("program_ms", end.programMs) + field("line_ms", lineMs(end.lineUs)));
}
