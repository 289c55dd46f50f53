#include "RunLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "EndText.h"

namespace {

std::string trimmedDecimal(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string trimmed = text;
    trimmed.erase(trimmed.find_last_not_of('0') + 1);
    if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
    return trimmed;
}

std::string seconds(std::int64_t ms) {
    return trimmedDecimal(static_cast<double>(ms) / 1000.0) + " s";
}

std::string lineText(std::uint32_t line) {
    return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
}

const char* channelName(int channel) {
    return channel == 0 ? "A" : "B";
}

}  // namespace

std::string logHz(double hz) {
    return trimmedDecimal(hz);
}

RunLog::RunLog(OutputPump& out, TimeOfDay now) : out(out), now(now) {}

std::string RunLog::timeOfDay() {
    using namespace std::chrono;
    const system_clock::time_point at = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(at);
    const long millis =
        static_cast<long>(duration_cast<milliseconds>(at.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&whole, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min,
                  local.tm_sec, millis);
    return text;
}

void RunLog::write(const std::string& what) {
    out.line(now() + "  " + what);
}

void RunLog::runStarted(const RunStart& start) {
    write("started on " + start.port + (start.model.empty() ? "" : " (" + start.model + ")"));
}

void RunLog::stepBegan(const StepBegan& step) {
    if (!inPass) return;  // the start sequence's moment at 0 Hz is no step of the program
    write(lineText(step.statementLine) + logHz(step.hz) + " Hz on " + channelName(step.channel) +
          " for " + seconds(step.dwellMs));
}

void RunLog::stepPassedOver(const StepPassedOver& step) {
    write(lineText(step.line) + logHz(step.hz) + " Hz on " + channelName(step.channel) +
          " passed over: beyond the channel's limit");
}

void RunLog::pauseBegan(const PauseBegan& pause) {
    write(lineText(pause.line) + "pause for " + seconds(pause.lengthMs));
}

void RunLog::printed(const std::string& text, std::uint32_t line) {
    write(lineText(line) + "print: " + text);
}

void RunLog::fault(const RunFault& fault) {
    lastFault = fault;
    if (fault.generator) return;  // the end says "generator lost"
    write(lineText(fault.line) + "fault: " + fault.text);
}

void RunLog::ended(const RunEnd& end) {
    std::string how = endText(end.reason, signalNumber.load(), lastFault);
    // The fault's words are on the line above.
    if (end.reason == EndReason::fault && lastFault && !lastFault->generator)
        how = lastFault->line != 0 ? "fault in line " + std::to_string(lastFault->line) : "fault";
    write(how + " after " + spanText(end.programMs));
}
