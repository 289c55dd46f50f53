#include "Runner.h"

#include <unistd.h>

#include "DataDir.h"
#include "DryRunMode.h"
#include "ExitStatus.h"
#include "PortChoice.h"
#include "ProgramInput.h"
#include "RunMode.h"
#include "RunnerOptions.h"
#include "ZeltVersion.h"

namespace {

int usageError(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "zelt-run: %s\n", reason.c_str());
    return exit_status::usage;
}

}  // namespace

int runZelt(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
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

    std::string program;
    if (!readProgram(options.program, &program, &error)) return usageError(err, error);
    if (options.dryRun()) return dryRunOnly(program, options, out, err);

    std::string port;
    if (!choosePort(options.port, &port, &error)) return usageError(err, error);
    RunRequest request;
    request.port = port;
    request.eventsFile = options.eventsFile;
    request.start = options.start;
    request.startGiven = options.startGiven;
    request.programFile = options.program;
    // Events on standard output leave it to them: the display shows errors only.
    request.quiet = options.quiet || options.eventsFile == "-";
    // Keys need the terminal on standard input, which a program read from "-" has taken.
    request.keys = !options.readsStdin() && isatty(STDIN_FILENO);
    if (options.labels)
        request.display = RunRequest::Display::labels;
    else if (!options.log && isatty(fileno(out)))
        request.display = RunRequest::Display::live;
    request.verbose = options.verbose && !options.quiet;
    return runOnGenerator(program, request, out, err);
}
