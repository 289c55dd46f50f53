/*
 * Turns a dry run's line notes into byte offsets and words, provided the editor still holds the
 * text that was run.
 */
#include "editor/LineNoteMarks.h"

#include "run/FaultReport.h"
#include "timeline/TimelineText.h"

std::optional<std::vector<LineNoteMark>> lineNoteMarks(const std::string& program,
                                                       const DryRunResult& result,
                                                       const std::string& editorText) {
    if (program != editorText) return std::nullopt;
    std::vector<LineNoteMark> marks;
    // An empty list, unlike nullopt, lets dryRunMarks go on to the stop.
    if (result.ending == DryRunResult::Ending::fault) return marks;
    for (const LineNote& note : result.lineNotes)
        marks.push_back({engineLineOffset(program, note.line), lineNoteText(note, result)});
    return marks;
}
