#pragma once
#include <string>

#include "CheckFindings.h"

// zelt-run --check --format gnu: one line a finding, as compilers write them, so that editors
// jump to the place: "FILE:LINE:COLUMN: error: TEXT" for a fault ("FILE: error: TEXT" when it
// has no line), "FILE:LINE: note: TEXT" for a note. Each line ends with a line feed; nothing
// for a program without findings. Without `notes` the faults alone.
std::string checkGnuLines(const CheckFindings& findings, bool notes);
