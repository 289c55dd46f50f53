#include "DryRunMode.h"

#include <cerrno>
#include <cstring>

#include "AtomicFile.h"
#include "CheckMode.h"
#include "DryRun.h"
#include "ExitStatus.h"
#include "TimelineCsv.h"
#include "TimelinePlot.h"
#include "TimelineSvg.h"

namespace {

// Replaced whole or not at all: a full disk or a size limit leaves an earlier plot as it was.
// False with the reason on `err`.
bool writePlot(const DryRunResult& result, const std::string& path, std::FILE* err) {
    std::string svg;
    std::string reason = "no memory for the picture";
    if (timelineSvgText(plotTimeline(result), svg) && replaceFile(path, svg, reason)) return true;
    std::fprintf(err, "zelt-run: cannot write '%s': %s\n", path.c_str(), reason.c_str());
    return false;
}

}  // namespace

int dryRunOnly(const std::string& program, const RunnerOptions& options, std::FILE* out,
               std::FILE* err) {
    const DryRunResult result = dryRun(program, options.generator);
    if (result.ending == DryRunResult::Ending::fault) {
        std::fprintf(err, "%s\n", result.report.c_str());
        return exit_status::programError;
    }
    if (options.check && !options.quiet) printCheck(result, out);
    if (options.timeline && !writeTimelineCsv(result, out)) {
        std::fprintf(err, "zelt-run: cannot write the timeline: %s\n", std::strerror(errno));
        return exit_status::usage;
    }
    if (!options.plotFile.empty() && !writePlot(result, options.plotFile, err)) {
        return exit_status::usage;
    }
    return exit_status::ok;
}
