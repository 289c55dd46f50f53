#include "CheckMode.h"

#include "timeline/TimelineText.h"

void printCheck(const DryRunResult& result, std::FILE* out) {
    if (result.hasEstimate) {
        std::fprintf(out, "ok, estimated time %s\n", programTimeText(result.estimateMs).c_str());
    } else {
        std::fprintf(out, "ok, no time estimate\n");
    }
    std::fprintf(out, "%s\n%s\n", exactTimeLine(result).c_str(), limitsLine(result.model).c_str());
    for (const LineNote& note : result.lineNotes)
        std::fprintf(out, "%s\n", lineNoteText(note, result).c_str());
}
