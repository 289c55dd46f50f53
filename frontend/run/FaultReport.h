#pragma once
#include <cstddef>
#include <string>

// Byte offset at which the engine's line `line` (1-based) begins in `program`: the engine
// breaks lines at line feeds only, and a carriage return right after a line feed belongs to
// the break. The text's length for lines beyond its end.
std::size_t engineLineOffset(const std::string& program, unsigned line);

// The engine's line (1-based) that holds the byte at `offset` of `program`.
unsigned engineLineAt(const std::string& program, std::size_t offset);
