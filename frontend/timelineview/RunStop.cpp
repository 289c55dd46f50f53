#include "timelineview/RunStop.h"

std::optional<RunStop> runStopOf(const DryRunResult& result) {
    if (result.ending != DryRunResult::Ending::fault || result.fault.line == 0) return std::nullopt;
    return RunStop{result.totalMs, result.fault.line, result.fault.text};
}

std::string runStopLabel(const RunStop& stop) {
    return "run stops: line " + std::to_string(stop.line);
}
