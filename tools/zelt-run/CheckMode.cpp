#include "CheckMode.h"

#include "TimelineText.h"

std::string durationText(int millis) {
    const int seconds = millis / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%dh%dm%ds", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return text;
}

void printCheck(const DryRunResult& result, std::FILE* out) {
    if (result.hasEstimate) {
        std::fprintf(out, "ok, estimated time %s\n", durationText(result.estimateMs).c_str());
    } else {
        std::fprintf(out, "ok, no time estimate\n");
    }
    std::fprintf(out, "%s\n%s\n", exactTimeLine(result).c_str(), limitsLine(result.model).c_str());
    for (const LineNote& note : result.lineNotes)
        std::fprintf(out, "%s\n", lineNoteText(note, result).c_str());
}
