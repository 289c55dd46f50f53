#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "generator/GeneratorModel.h"
#include "language/JoinedFrequencies.h"
#include "timeline/DryRun.h"

// What zelt-run --check finds in one program, in the parts every output form writes.

struct CheckFault {
    std::uint32_t line = 0;    // 1-based; 0 when the fault has no line
    std::uint32_t column = 0;  // 1-based, where the statement begins
    std::string text;          // the report's fault text: "wave:invalid channel"
    std::string source;        // the line as the file has it, without its line break
};

struct CheckNote {
    std::uint32_t line = 0;  // 1-based
    std::string text;        // without "note: line N: "
};

struct CheckFindings {
    std::string file;  // as given on the command line
    DryRunResult result;
    std::vector<CheckFault> faults;  // the first fault, which ends the check; none when ok
    // What the text says other than it seems to (joined frequencies), then what the line cannot
    // keep (DryRunResult::lineNotes).
    std::vector<CheckNote> notes;

    bool ok() const { return faults.empty(); }
};

CheckFindings checkProgramText(const std::string& file, const std::string& text,
                               const GeneratorModel& model);

// "\"7,83\" reads as two frequencies, 7 and 83 Hz"
std::string joinedNoteText(const JoinedFrequencies& joined);
