#pragma once
#include <string>

// A signal's name as kill -l spells it with its prefix: "SIGTERM", "SIGRTMIN+3"; "SIG" and the
// number for one the system does not name.
std::string signalName(int number);
