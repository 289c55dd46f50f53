#pragma once
#include <string>

#include "CheckFindings.h"

// zelt-run --check --format json: one object a program, on one line (without its line feed):
//   file, ok, ending ("finished", "endless", "cut", "fault"), exact_ms (null unless the program
//   ends by itself), estimate_ms (the check pass's; null when it has none or on a fault),
//   faults [{line, column, text, source}], notes [{line, text}],
//   limits {model, name, crystal, clock, max_hz_a, max_hz_b}.
// Lines and columns count from 1; a fault without a line has null for both.
std::string checkJsonLine(const CheckFindings& findings);
