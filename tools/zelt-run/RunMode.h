#pragma once
#include <cstdio>
#include <string>

// Runs a program on the generator at `port` as the window's Run does, printing the display.
// With `keys`, single keys at the terminal act as the window's tools. Returns the exit status.
int runOnGenerator(const std::string& program, const std::string& port, bool quiet, bool keys,
                   std::FILE* out, std::FILE* err);
