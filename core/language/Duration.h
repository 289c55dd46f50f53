#pragma once
#include <string>

// Seconds of a time as programs write it: N, Ns, Nm, Nh, NmMs, NhMs, NhMm or NhMmSs, each N
// digits with at most one point ("1.5", "1m30s", "0h1m30.250s"). False for anything else.
bool parseDuration(const std::string& text, double* seconds);
