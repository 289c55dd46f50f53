#pragma once
#include <cstddef>
#include <optional>
#include <string>

// The engine's error report ("ERROR: fault\nnear line N:\n   line text") read back into the
// fault and its line, so that the editor can mark the line. Knows no window.
struct FaultReport {
    unsigned line = 0;  // 1-based, counted as the engine counts lines
    std::string fault;
};

// Nothing for a text that is not an error report (a blank error label, for instance).
std::optional<FaultReport> parseFaultReport(const std::string& report);

// Byte offset at which the engine's line `line` (1-based) begins in `program`: the engine
// breaks lines at line feeds only, and a carriage return right after a line feed belongs to
// the break. The text's length for lines beyond its end.
std::size_t engineLineOffset(const std::string& program, unsigned line);
