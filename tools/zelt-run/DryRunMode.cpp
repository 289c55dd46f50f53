#include "DryRunMode.h"

#include <cerrno>
#include <cstring>

#include "CheckMode.h"
#include "DryRun.h"
#include "ExitStatus.h"
#include "TimelineCsv.h"
#include "TimelinePlot.h"
#include "TimelineSvg.h"

namespace {

// False with the reason on `err`.
bool writePlot(const DryRunResult& result, const std::string& path, std::FILE* err) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    bool written = file != nullptr && writeTimelineSvg(plotTimeline(result), file);
    int reason = errno;
    if (file != nullptr && std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        std::fprintf(err, "zelt-run: cannot write '%s': %s\n", path.c_str(), std::strerror(reason));
    }
    return written;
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
