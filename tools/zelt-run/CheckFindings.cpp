/*
 * Checks a program text without a generator and gathers the outcome for the output forms. dryRun
 * supplies the ending, the fault and the line notes; a separate parse supplies line offsets and
 * the joined frequencies.
 */
#include "CheckFindings.h"

#include "language/Parse.h"
#include "timeline/TimelineText.h"

namespace {

// The line as the file has it: a CR before the LF of a CRLF file is left out.
std::string sourceLine(const std::string& text, const Program& program, std::uint32_t line) {
    // `line` is 0-based here; one past the end gives an empty text.
    if (line >= program.lineCount()) return std::string();
    const std::size_t from = program.lineOffset(line);
    std::size_t to = text.find('\n', from);
    // The last line may lack a line feed.
    if (to == std::string::npos) to = text.size();
    if (to > from && text[to - 1] == '\r') --to;
    return text.substr(from, to - from);
}

std::string countWord(std::size_t count) {
    const char* const words[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // The table starts at two, so 2 picks index 0 and 9 picks index 7; 10 is written as "10".
    return count >= 2 && count <= 9 ? words[count - 2] : std::to_string(count);
}

}  // namespace

std::string joinedNoteText(const JoinedFrequencies& joined) {
    std::string values;
    for (std::size_t i = 0; i < joined.hz.size(); ++i) {
        // Three values read "1, 2 and 3".
        if (i > 0) values += i + 1 == joined.hz.size() ? " and " : ", ";
        values += hzText(joined.hz[i]);
    }
    return "\"" + joined.written + "\" reads as " + countWord(joined.hz.size()) + " frequencies, " +
           values + " Hz";
}

CheckFindings checkProgramText(const std::string& file, const std::string& text,
                               const GeneratorModel& model) {
    CheckFindings findings;
    findings.file = file;
    findings.result = dryRun(text, model);
    const Program program = parseProgram(text);
    if (findings.result.ending == DryRunResult::Ending::fault) {
        const RunFault& fault = findings.result.fault;
        const std::uint32_t line = fault.line;
        // The fault's line is 1-based with 0 for none, while its column is 0-based, so only the
        // column is raised by one.
        findings.faults.push_back({line, fault.column + 1, fault.text,
                                   line != 0 ? sourceLine(text, program, line - 1) : ""});
    }
    for (const JoinedFrequencies& joined : findJoinedFrequencies(program))
        findings.notes.push_back({joined.line + 1, joinedNoteText(joined)});
    for (const LineNote& note : findings.result.lineNotes)
        findings.notes.push_back({note.line, lineNoteBody(note, findings.result)});
    return findings;
}
