#pragma once
#include <csignal>

// The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2) become bytes on
// a pipe (the self-pipe trick), so that the main thread handles them outside the signal handler
// and the run still ends with the resting sequence, however many arrive. SIGPIPE is ignored: a
// closed output shows as a failed write instead. One instance per process; the previous
// dispositions come back when it goes.
class InterruptSignals {
  public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    bool installed() const { return ok; }
    // Readable when a signal arrived; poll it.
    int fd() const;
    // The first signal that arrived since the last call, or 0; never blocks.
    int take();

  private:
    static constexpr int handledCount = 7;  // the six above and SIGPIPE
    bool ok = false;
    struct sigaction previous[handledCount] {};
};
