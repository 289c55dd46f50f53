#pragma once
#include <cstdint>
#include <string>

class Program;

// The error report of a fault: "ERROR: <fault>\nnear line <n>:\n   <line>", the line as the
// program reads it (lower-cased, without its comment), the whole cut to 254 characters. An
// overlong fault text is cut so that the line number stays. `line` is 0-based; a line the
// program does not have is named without a text.
std::string errorReport(const std::string& fault, std::uint32_t line, const Program& program);
