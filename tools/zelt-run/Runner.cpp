#include "Runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "AssumedGenerator.h"
#include "DryRunMode.h"
#include "ExitStatus.h"
#include "ModelListing.h"
#include "PortChoice.h"
#include "PortListing.h"
#include "ProgramInput.h"
#include "ReadingFault.h"
#include "RunMode.h"
#include "RunnerOptions.h"
#include "ZeltVersion.h"
#include "files/DataDir.h"

namespace {

int usageError(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "zelt-run: %s\n", reason.c_str());
    return exit_status::usage;
}

// What is still buffered for standard output goes out before the status is settled, so that a
// full disk or /dev/full is told rather than lost at exit. A run writes it through its own pump,
// which tells its failures itself.
int withStandardOutputOut(int status, std::FILE* out, std::FILE* err) {
    const bool held = std::fflush(out) == 0 && !std::ferror(out);
    if (held) return status;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(err, "zelt-run: cannot write the standard output: %s\n", std::strerror(error));
    return status == exit_status::ok ? exit_status::outputFailed : status;
}

int runModes(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// Each program in turn; the exit status is the worst of theirs.
int dryRunEach(const RunnerOptions& options, std::FILE* out, std::FILE* err) {
    int worst = exit_status::ok;
    for (const std::string& file : options.programs) {
        std::string program;
        std::string error;
        const int status = readProgram(file, &program, &error)
                               ? dryRunOnly(file, program, options, out, err)
                               : usageError(err, error);
        worst = std::max(worst, status);
    }
    return worst;
}

}  // namespace

int runZelt(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    return withStandardOutputOut(runModes(args, out, err), out, err);
}

namespace {

int runModes(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    RunnerOptions options;
    std::string error;
    if (!parseRunnerOptions(args, &options, &error)) return usageError(err, error);
    if (options.help) {
        std::fputs(runnerUsage().c_str(), out);
        const wxString examples = findDataFile(dataDirCandidates(executableDir()), "examples");
        if (!examples.empty())
            std::fprintf(out, "Example programs: %s\n", examples.utf8_str().data());
        return exit_status::ok;
    }
    if (options.version) {
        std::fprintf(out, "zelt-run %s\n", zeltVersion);
        return exit_status::ok;
    }

    if (options.listModels) std::fputs(modelListing().c_str(), out);
    if (options.listPorts) {
        std::vector<PortFound> ports = findPorts();
        if (options.probe) probePseudoTerminals(&ports);
        std::fputs(portListing(ports).c_str(), out);
    }
    if (options.listing()) return exit_status::ok;

    if (options.dryRun()) {
        if (!options.generatorChosen) options.generator = assumedGenerator();
        return dryRunEach(options, out, err);
    }
    std::string program;
    if (!readProgram(options.program, &program, &error)) return usageError(err, error);
    if (const std::string report = readingFaultReport(program); !report.empty()) {
        std::fprintf(err, "%s\n", report.c_str());
        return exit_status::programError;
    }

    std::string port;
    if (!choosePort(options.port, options.configFile, &port, &error)) return usageError(err, error);
    RunRequest request;
    request.port = port;
    request.eventsFile = options.eventsFile;
    request.controlPath = options.controlPath;
    request.start = options.start;
    request.startGiven = options.startGiven;
    request.programFile = options.program;
    // Events on standard output leave it to them: the display shows errors only.
    request.quiet = options.quiet || options.eventsFile == "-";
    request.resumeHint = !options.quiet;
    // Keys need the terminal on standard input, which a program read from "-" has taken.
    request.keys = !options.readsStdin() && isatty(STDIN_FILENO);
    if (options.labels)
        request.display = RunRequest::Display::labels;
    else if (!options.log && isatty(fileno(out)))
        request.display = RunRequest::Display::live;
    request.verbose = options.verbose && !options.quiet;
    return runOnGenerator(program, request, out, err);
}

}  // namespace
