#pragma once
#include <cstdio>
#include <string>

#include "CheckFindings.h"
#include "RunnerOptions.h"
#include "timeline/DryRun.h"

// zelt-run --check: what the dry run found, in three lines: "ok, estimated time ..." (or "ok,
// no time estimate") as the check pass has it, the exact time, and the generator's limits;
// then the notes of the line.
void printCheck(const DryRunResult& result, std::FILE* out);

// One program's findings in the form --format chose. Text: the three lines and every note
// ("note: line 4: ...") on `out`, or the error report and the notes on `err`; with several
// programs each program's lines begin with "FILE:". JSON and GNU forms go to `out`. --quiet
// leaves out what is no fault, but a JSON object is written whole.
void writeCheck(const CheckFindings& findings, const RunnerOptions& options, std::FILE* out,
                std::FILE* err);
