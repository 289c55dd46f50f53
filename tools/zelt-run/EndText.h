#pragma once
#include <optional>
#include <string>

#include "engine/RunEvents.h"

// How a run ended, in the words the terminal shows: "finished", "stopped", "stopped by signal
// 2", "generator lost", or the fault ("fault in line 7: Frequency out of range").
std::string endText(EndReason reason, int signal, const std::optional<RunFault>& fault);

// A span of program time in few characters: "1m2s", "0.53s", "1h0m5s".
std::string spanText(std::int64_t ms);
