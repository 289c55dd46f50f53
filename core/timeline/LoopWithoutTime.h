#pragma once
#include <cstdint>
#include <string>

#include "engine/Check.h"
#include "engine/RunEvents.h"
#include "generator/GeneratorModel.h"
#include "language/Program.h"

// A program that jumps round a loop for ever with no time passing in it (`label a` / `goto a`,
// a loop of `print`, of empty repeat blocks, of pauses of 0 s, or of frequencies that are all
// beyond the channel's limit and so skipped without a wait) can never do anything a generator
// would show, and would only burn a processor core until stopped. The check refuses it.

// The fault text of such a loop, reported at the line of the goto that closes it.
extern const char* const loopWithoutTimeFault;

// The 1-based line of the goto that closes a loop without time, or 0 when none was found. The
// program must have passed the check. It is followed on a virtual clock (a dry run on a
// generator of `model`) until it ends, meets a loop, or passes a bound of steps or of jumps
// without time (DryRunLimits::loopSearchRows and loopSearchIdleJumps, which every dry run
// shares); a loop that lies beyond them is not refused (the run then keeps it light on the
// processor, as it does any stretch without waits).
std::uint32_t findLoopWithoutTime(const std::string& program, const GeneratorModel& model);

// The whole check a run makes before it sends anything: the check pass over `program` (read
// from `text`), then, for a program that passed and has a goto, the search above. A loop found
// is the check's fault, told to `events` like any other.
CheckResult checkBeforeRun(const Program& program, const std::string& text,
                           const GeneratorModel& model, RunEvents* events = nullptr);

// The same check with the search's verdict found already: `loopLine` as a dry run of the
// program's text from the top on `model` gives it (DryRunResult::loopWithoutTimeLine, which
// keeps the search's bounds), 0 for none.
CheckResult checkBeforeRunFound(const Program& program, const GeneratorModel& model,
                                std::uint32_t loopLine, RunEvents* events = nullptr);
