#include "EventsFile.h"

#include "JsonText.h"

namespace {

std::string field(const char* name, const std::string& value) {
    return std::string(",\"") + name + "\":" + value;
}

std::string field(const char* name, std::int64_t value) {
    return field(name, std::to_string(value));
}

}  // namespace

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
