#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "timeline/DryRun.h"

// A note about the line as the editor shows it: where its program line begins in the text (a
// byte offset, as the editor counts positions) and its words, as `zelt-run --check` prints them.
struct LineNoteMark {
    std::size_t offset = 0;
    std::string text;
};

// The notes of a dry run of `program` for an editor that now holds `editorText`. Nothing
// (nullopt) when the result was made for another text: it must not mark lines of this one. No
// notes for a program with a fault, nor for one whose dwells the line keeps.
std::optional<std::vector<LineNoteMark>> lineNoteMarks(const std::string& program,
                                                       const DryRunResult& result,
                                                       const std::string& editorText);
