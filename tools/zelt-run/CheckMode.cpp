#include "CheckMode.h"

#include "CheckGnu.h"
#include "CheckJson.h"
#include "timeline/TimelineText.h"

namespace {

void printHead(const DryRunResult& result, std::FILE* out) {
    if (result.hasEstimate) {
        std::fprintf(out, "ok, estimated time %s\n", programTimeText(result.estimateMs).c_str());
    } else {
        std::fprintf(out, "ok, no time estimate\n");
    }
    std::fprintf(out, "%s\n%s\n", exactTimeLine(result).c_str(), limitsLine(result.model).c_str());
}

void printCheckText(const CheckFindings& findings, bool named, bool quiet, std::FILE* out,
                    std::FILE* err) {
    std::FILE* to = findings.ok() ? out : err;
    if (findings.ok() && quiet) return;
    if (named) std::fprintf(to, "%s:\n", findings.file.c_str());
    if (findings.ok())
        printHead(findings.result, to);
    else
        std::fprintf(to, "%s\n", findings.result.report.c_str());
    if (quiet) return;
    for (const CheckNote& note : findings.notes)
        std::fprintf(to, "note: line %u: %s\n", static_cast<unsigned>(note.line),
                     note.text.c_str());
}

}  // namespace

void printCheck(const DryRunResult& result, std::FILE* out) {
    printHead(result, out);
    for (const LineNote& note : result.lineNotes)
        std::fprintf(out, "%s\n", lineNoteText(note, result).c_str());
}

void writeCheck(const CheckFindings& findings, const RunnerOptions& options, std::FILE* out,
                std::FILE* err) {
    switch (options.format) {
        case RunnerOptions::Format::json:
            std::fprintf(out, "%s\n", checkJsonLine(findings).c_str());
            return;
        case RunnerOptions::Format::gnu:
            std::fputs(checkGnuLines(findings, !options.quiet).c_str(), out);
            return;
        case RunnerOptions::Format::text:
            printCheckText(findings, options.programs.size() > 1, options.quiet, out, err);
            return;
    }
}
