#pragma once
#include <cstdio>

#include "timeline/DryRun.h"

// The dry run as CSV for a spreadsheet: a header line, then one row per step or pause:
//   start_ms,length_ms,line,kind,channel,frequency_hz,duty_percent,wave,offset_byte,background_hz
// kind is step, skipped or pause. Steps beyond those kept become one row of kind "more" with
// their time together, and a run that did not end by itself closes with a row of kind
// "endless" or "cut" of length 0, so that the lengths always add up to the time played.
// A write that fails shows in the stream's error flag.
void writeTimelineCsv(const DryRunResult& result, std::FILE* out);
