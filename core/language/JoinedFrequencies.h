#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "language/Program.h"

// Frequencies joined by a comma with no blank, such as "7,83": commas separate statements, so
// the parser reads 7 Hz and then 83 Hz where the writer may have meant 7.83 Hz. Found where a
// single comma stands between a digit and a digit and the parser read a frequency on either
// side of it; a comma with a blank after it ("7, 83") is taken as meant.
struct JoinedFrequencies {
    std::uint32_t line = 0;  // 0-based
    std::string written;     // as the line has it: "7,83"
    std::vector<double> hz;  // what the parser read, in order: 7, 83
};

std::vector<JoinedFrequencies> findJoinedFrequencies(const Program& program);
