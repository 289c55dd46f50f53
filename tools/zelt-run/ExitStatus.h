#pragma once
#include <csignal>

// Exit statuses of zelt-run.
namespace exit_status {
constexpr int ok = 0;                 // played to the end, stopped with q, or passed its check
constexpr int programError = 1;       // a fault in the program: an error report was made
constexpr int usage = 2;              // bad command line, unreadable program file, no port named
constexpr int generatorUnusable = 3;  // missing, busy, no access, not a serial line, no answer,
                                      // a rejected identification, lost or stalled in the run
constexpr int outputFailed = 4;       // an output could not be written: the events file, the
                                      // plot, standard output (for another reason than a reader
                                      // gone); a run stops at once, the generator at rest
// Stopped by a signal (after the resting sequence): 128 + its number, as shells report it.
// A reader gone from standard output counts as SIGPIPE.
constexpr int bySignal(int number) {
    return 128 + number;
}
constexpr int interrupted = bySignal(SIGINT);
}  // namespace exit_status
