#include "DryRunMode.h"

#include <utility>

#include "CheckMode.h"
#include "ExitStatus.h"
#include "OutputFile.h"
#include "TimelineCsv.h"
#include "files/AtomicFile.h"
#include "timeline/DryRun.h"
#include "timeline/TimelinePlot.h"
#include "timeline/TimelineSvg.h"

namespace {

// Into a device or a FIFO as it stands, the last writes checked; false with the reason in
// `failure`.
bool writeInPlace(const std::string& path, const std::string& bytes, std::FILE* err,
                  std::string* failure) {
    OutputFile file;
    return file.open(path, err, failure) && file.writeAll(bytes, failure) && file.close(failure);
}

// A file is replaced whole or not at all: a full disk or a size limit leaves an earlier plot as
// it was. A device or a FIFO is never replaced by a file. False with the reason on `err`.
bool writePlot(const DryRunResult& result, const std::string& path, std::FILE* err) {
    std::string svg;
    std::string failure;
    if (!timelineSvgText(plotTimeline(result), svg)) {
        failure = "cannot write '" + path + "': no memory for the picture";
    } else if (OutputFile::isSpecial(path)) {
        if (writeInPlace(path, svg, err, &failure)) return true;
    } else {
        std::string reason;
        if (replaceFile(path, svg, reason)) return true;
        failure = "cannot write '" + path + "': " + reason;
    }
    std::fprintf(err, "zelt-run: %s\n", failure.c_str());
    return false;
}

}  // namespace

int dryRunOnly(const std::string& file, const std::string& program, const RunnerOptions& options,
               std::FILE* out, std::FILE* err) {
    DryRunResult result;
    if (options.check) {
        CheckFindings findings = checkProgramText(file, program, options.generator);
        writeCheck(findings, options, out, err);
        if (!findings.ok()) return exit_status::programError;
        result = std::move(findings.result);
    } else {
        result = dryRun(program, options.generator);
        if (result.ending == DryRunResult::Ending::fault) {
            std::fprintf(err, "%s\n", result.report.c_str());
            return exit_status::programError;
        }
    }
    if (options.timeline) writeTimelineCsv(result, out);
    if (!options.plotFile.empty() && !writePlot(result, options.plotFile, err)) {
        return exit_status::outputFailed;
    }
    return exit_status::ok;
}
