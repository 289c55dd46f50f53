#include "EventsFile.h"

#include <cstdio>

#include "JsonText.h"
#include "SignalName.h"
#include "StartCheck.h"
#include "UtcTimestamp.h"

namespace {

std::string field(const char* name, const std::string& value) {
    return std::string(",\"") + name + "\":" + value;
}

std::string field(const char* name, std::int64_t value) {
    return field(name, std::to_string(value));
}

std::string channelField(int channel) {
    return field("channel", std::string(channel == 0 ? "\"A\"" : "\"B\""));
}

std::string signalFields(int signal) {
    return field("signal", signal) + field("signal_name", jsonString(signalName(signal)));
}

std::string flagField(const char* name, bool value) {
    return field(name, std::string(value ? "true" : "false"));
}

}  // namespace

std::int64_t EventsFile::lineMs(std::int64_t lineUs) {
    return (lineUs + 500) / 1000;
}

EventsFile::EventsFile(OutputPump& out, std::optional<std::int64_t> totalMs, WallClock wallClock)
    : out(out), total(totalMs), wallClock(wallClock), began(std::chrono::steady_clock::now()) {}

void EventsFile::write(const char* kind, const std::string& fields) {
    const std::int64_t wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - began)
                                    .count();
    out.line("{\"event\":\"" + std::string(kind) + "\"" +
             field("time", jsonString(utcTimestamp(wallClock()))) + field("wall_ms", wallMs) +
             fields + "}");
}

void EventsFile::start(const std::string& port, const std::string& modelJson) {
    write("start", field("version", std::int64_t{formatVersion}) + field("port", jsonString(port)) +
                       field("model", modelJson) +
                       field("total_ms", total ? std::to_string(*total) : "null"));
}

void EventsFile::runStarted(const RunStart& start) {
    this->start(start.port, jsonString(start.model));
}

void EventsFile::endedBeforeRun(const std::string& port, const char* reason,
                                const std::string& why) {
    start(port, "null");
    if (!why.empty()) {
        RunFault said;
        said.text = why;
        fault(said);
    }
    std::string fields =
        field("reason", jsonString(reason)) + field("program_ms", 0) + field("line_ms", 0);
    if (const int signal = stopSignal) fields += signalFields(signal);
    write("end", fields);
}

void EventsFile::passBegins(const Program& program) {
    inPass = true;
    earlyEnd.passBegins(program);
}

void EventsFile::stepBegan(const StepBegan& step) {
    earlyEnd.stepBegan(step);
    if (!inPass) return;  // the start sequence's moment at 0 Hz is no step of the program
    write("step", field("line", step.line) + channelField(step.channel) +
                      field("hz", jsonNumber(step.hz)) + field("dwell_ms", step.dwellMs) +
                      field("program_ms", step.programMs) + field("line_ms", lineMs(step.lineUs)));
}

void EventsFile::pauseBegan(const PauseBegan& pause) {
    earlyEnd.pauseBegan(pause);
    write("pause", field("line", pause.line) + field("length_ms", pause.lengthMs) +
                       field("program_ms", pause.programMs) +
                       field("line_ms", lineMs(pause.lineUs)));
}

void EventsFile::printed(const std::string& text, std::uint32_t line) {
    write("print", field("line", line) + field("text", jsonString(text)));
}

void EventsFile::frequencyTold(const FrequencyTold& told) {
    if (!inPass) return;
    write("frequency", field("line", told.line) + channelField(told.channel) +
                           field("hz", jsonNumber(told.hz)) +
                           field("hz_set", jsonNumber(told.hzSet)) +
                           flagField("follows_step", told.followsStep));
}

void EventsFile::dutyTold(const DutyTold& told) {
    if (!inPass) return;
    write("duty", field("line", told.line) + channelField(told.channel) +
                      field(told.raw ? "raw" : "duty", jsonNumber(told.value)) +
                      field("duty_set", jsonNumber(told.percentSet)));
}

void EventsFile::waveTold(const WaveTold& told) {
    if (!inPass) return;
    write("wave", field("line", told.line) + channelField(0) +
                      field("wave", std::string(told.wave == 0 ? "\"sine\"" : "\"square\"")));
}

void EventsFile::offsetTold(const OffsetTold& told) {
    if (!inPass) return;
    write("offset", field("line", told.line) +
                        field(told.raw ? "raw" : "offset", jsonNumber(told.value)) +
                        field("offset_set", std::int64_t{told.byte}));
}

void EventsFile::levelTold(const LevelTold& told) {
    if (!inPass) return;
    write("level", field("line", told.line) + channelField(told.channel) +
                       field("level", std::string(told.high ? "\"high\"" : "\"low\"")));
}

void EventsFile::moment(const char* kind, std::int64_t programMs) {
    write(kind, field("program_ms", programMs));
}

void EventsFile::fault(const RunFault& fault) {
    write("fault", field("line", fault.line != 0 ? std::to_string(fault.line) : "null") +
                       field("text", jsonString(fault.text)));
}

void EventsFile::ended(const RunEnd& end) {
    earlyEnd.ended(end);
    std::string fields = field("reason", jsonString(endReasonName(end.reason))) +
                         field("program_ms", end.programMs) + field("line_ms", lineMs(end.lineUs));
    if (const int signal = stopSignal; signal != 0 && end.reason == EndReason::signal)
        fields += signalFields(signal);
    if (const std::optional<std::int64_t> at = earlyEnd.resumeAtMs())
        fields += field("resume_at", jsonString(startAtValue(*at)));
    write("end", fields);
}
