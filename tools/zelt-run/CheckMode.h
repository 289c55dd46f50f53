#pragma once
#include <cstdio>
#include <string>

#include "timeline/DryRun.h"

// zelt-run --check: what the dry run found, in three lines: "ok, estimated time ..." (or "ok,
// no time estimate") as the check pass has it, the exact time, and the generator's limits.
void printCheck(const DryRunResult& result, std::FILE* out);
