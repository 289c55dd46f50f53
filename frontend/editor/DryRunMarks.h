#pragma once
#include <optional>
#include <string>
#include <vector>

#include "editor/LineNoteMarks.h"
#include "timeline/DryRun.h"

// What a dry run marks in the editor's text: the notes about the line, or the line where the
// run will stop with a fault, with the words the box below it shows.
struct DryRunMarks {
    std::vector<LineNoteMark> notes;
    std::optional<LineNoteMark> stop;
};

// The box's words for a fault the run will meet: "the run stops here: label does not exist",
// the fault's text as the run reports it after a lead that tells it from a fault of the text.
std::string runStopNote(const std::string& faultText);

// The marks of a dry run of `program` for an editor that now holds `editorText`; nothing
// (nullopt) when the result was made for another text.
std::optional<DryRunMarks> dryRunMarks(const std::string& program, const DryRunResult& result,
                                       const std::string& editorText);
