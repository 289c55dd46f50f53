#pragma once
#include <cstdio>
#include <string>

#include "RunnerOptions.h"

// zelt-run --check, --timeline and --plot: the program played on a recording generator of the
// chosen model, without a port. A fault in either pass is reported on `err` like a run's error
// report; it is found here whenever the run would meet it before the dry run's limits.
// --check writes its findings in the form --format chose (CheckMode.h). `file` names the
// program as given. Returns the exit status.
int dryRunOnly(const std::string& file, const std::string& program, const RunnerOptions& options,
               std::FILE* out, std::FILE* err);
