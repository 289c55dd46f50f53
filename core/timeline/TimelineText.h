#pragma once
#include <cstdint>
#include <string>

#include "timeline/DryRun.h"

// The dry run in words, the same wherever it is shown.

// "1h2m5s" for 3725000 ms, as the time display writes a time; whole seconds, cut.
std::string programTimeText(std::int64_t ms);
// The time left of a run `totalMs` long at `positionMs` on its schedule; never negative.
std::int64_t timeLeftMs(std::int64_t totalMs, std::int64_t positionMs);
// "exact time left 0h1m12s" for a run `elapsedMs` into a program that ends by itself;
// "exact time left: endless", or "exact time left: more than 0h5m0s" for one the dry run cut.
std::string timeLeftLine(const DryRunResult& result, std::int64_t elapsedMs);

// The exact time of the run pass: "exact time 1h2m3s (3723000 ms)", or "exact time: endless",
// or "exact time: more than 1000h0m0s" (or more than so many steps or jumps) when the dry run
// stopped at a limit, or "exact time: none, the program has a fault".
std::string exactTimeLine(const DryRunResult& result);

// Where the line cannot keep a dwell: "note: line 2: steps of 1 ms take 2.6 ms on the line; the
// whole run lasts 5.2 s" (under a second as "8 ms", a minute and longer as "0h1m30s"; without the
// run's length when it has none).
std::string lineNoteText(const LineNote& note, const DryRunResult& result);
// The same without "note: line 2: ", for a form that gives the line apart.
std::string lineNoteBody(const LineNote& note, const DryRunResult& result);

// "limits: model 4 (R2-D), crystal 2, clock 2; channel A up to 72000000 Hz, channel B up to
// 50000 Hz"
std::string limitsLine(const GeneratorModel& model);

// A frequency in few characters: "440", "7.8", "0.25" (up to six decimals, no trailing zeros).
std::string hzText(double hz);
