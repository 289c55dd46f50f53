#include "Runner.h"

#include <unistd.h>

#include "DryRunMode.h"
#include "ExitStatus.h"
#include "PortChoice.h"
#include "ProgramInput.h"
#include "RunMode.h"
#include "RunnerOptions.h"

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
        std::fputs(runnerUsage, out);
        return exit_status::ok;
    }

    std::string program;
    if (!readProgram(options.program, &program, &error)) return usageError(err, error);
    if (options.dryRun()) return dryRunOnly(program, options, out, err);

    std::string port;
    if (!choosePort(options.port, &port, &error)) return usageError(err, error);
    // Keys need the terminal on standard input, which a program read from "-" has taken.
    const bool keys = !options.readsStdin() && isatty(STDIN_FILENO);
    return runOnGenerator(program, port, options.quiet, keys, out, err);
}
