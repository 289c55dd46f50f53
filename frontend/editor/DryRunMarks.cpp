/*
 * Gathers a dry run's notes and the stop it foresees into one set of marks, placed by byte offsets
 * into the checked program.
 */
#include "editor/DryRunMarks.h"

#include "run/FaultReport.h"
#include "timelineview/RunStop.h"

std::string runStopNote(const std::string& faultText) {
    return "the run stops here: " + faultText;
}

std::optional<DryRunMarks> dryRunMarks(const std::string& program, const DryRunResult& result,
                                       const std::string& editorText) {
    // Its comparison of the two texts covers the stop too, whose offset also counts in `program`.
    std::optional<std::vector<LineNoteMark>> notes = lineNoteMarks(program, result, editorText);
    if (!notes) return std::nullopt;
    DryRunMarks marks;
    marks.notes = std::move(*notes);
    if (const std::optional<RunStop> stop = runStopOf(result))
        marks.stop = LineNoteMark{engineLineOffset(program, stop->line), runStopNote(stop->text)};
    return marks;
}
