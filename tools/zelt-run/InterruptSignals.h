#pragma once
#include <csignal>

// SIGINT, SIGTERM and SIGHUP become bytes on a pipe (the self-pipe trick), so that the main
// thread handles them outside the signal handler. One instance per process.
class InterruptSignals {
  public:
    InterruptSignals();
    ~InterruptSignals();  // the previous handlers come back
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    bool installed() const { return ok; }
    // Readable when a signal arrived; poll it.
    int fd() const;
    // How many signals arrived since the last call; never blocks.
    int take();

  private:
    bool ok = false;
    struct sigaction previous[3]{};
};
