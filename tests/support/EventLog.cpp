#include "EventLog.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hz(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* channelName(int channel) {
    return channel == 0 ? "A" : "B";
}

}  // namespace

void EventLog::runStarted(const RunStart& start) {
    add("start " + start.port + " " + start.model);
}

void EventLog::stepBegan(const StepBegan& step) {
    add("step line " + std::to_string(step.line) + " " + channelName(step.channel) + " " +
        hz(step.hz) + " Hz " + std::to_string(step.dwellMs) + " ms at " +
        std::to_string(step.programMs));
}

void EventLog::stepPassedOver(const StepPassedOver& step) {
    add("passed over line " + std::to_string(step.line) + " " + hz(step.hz) + " Hz");
}

void EventLog::pauseBegan(const PauseBegan& pause) {
    add("pause line " + std::to_string(pause.line) + " " + std::to_string(pause.lengthMs) +
        " ms at " + std::to_string(pause.programMs));
}

void EventLog::fault(const RunFault& fault) {
    add("fault line " + std::to_string(fault.line) + " " + fault.text);
}

void EventLog::ended(const RunEnd& end) {
    add(std::string("end ") + endReasonName(end.reason) + " at " + std::to_string(end.programMs));
}

void EventLog::add(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock);
    log.push_back(line);
}

std::vector<std::string> EventLog::lines() const {
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

std::vector<std::string> EventLog::of(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& line : lines()) {
        if (line.compare(0, kind.size(), kind) == 0) found.push_back(line);
    }
    return found;
}

bool EventLog::has(const std::string& line) const {
    const std::vector<std::string> all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}
