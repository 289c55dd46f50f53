#pragma once
#include <cstdio>
#include <string>

// zelt-run --check: the engine's check pass alone, without a port. Prints "ok, ..." to `out`
// (unless quiet) or the error report to `err`; returns the exit status.
int checkOnly(const std::string& program, bool quiet, std::FILE* out, std::FILE* err);

// "0h2m5s" for 125000 ms, as the time display writes it.
std::string durationText(int millis);
