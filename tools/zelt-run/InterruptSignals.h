#pragma once
#include <csignal>
#include <vector>

// Every signal whose default action ends the process (all but SIGKILL and the fault signals of
// a bug: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT, SIGPIPE and the real-time signals) becomes a byte
// on a pipe (the self-pipe trick), so that the main thread handles it outside the signal
// handler and the run still ends with the resting sequence, however many arrive. A write to a
// closed output fails with EPIPE as well; a SIGPIPE sent by hand counts as a closed output.
// The job control signals SIGTSTP and SIGCONT come through the same pipe, so that the terminal
// can be put back before the process stops and taken again when it continues.
// A signal that was ignored when the object was made (nohup, a background job of a script)
// stays ignored. One instance per process; the previous dispositions come back when it goes.
class InterruptSignals {
  public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    bool installed() const { return ok; }
    // Readable when a signal arrived; poll it.
    int fd() const;
    // The signals that arrived since the last call, in order; never blocks.
    std::vector<int> take();
    // The first ending signal in `signals`, or 0 (SIGTSTP and SIGCONT end nothing).
    static int firstEnding(const std::vector<int>& signals);
    // Stops the process as SIGTSTP would have (Ctrl-Z), and returns once it is continued.
    void stopProcess();

    // While it lives, the calling thread blocks the handled signals, so that the threads it
    // starts meanwhile never take one: every signal then reaches the thread that watches the
    // pipe, one at a time and in the order the kernel delivers them (SIGINT before a SIGALRM
    // pending with it). Its own mask comes back when it goes.
    class KeptFromNewThreads {
      public:
        explicit KeptFromNewThreads(const InterruptSignals& signals);
        ~KeptFromNewThreads();
        KeptFromNewThreads(const KeptFromNewThreads&) = delete;
        KeptFromNewThreads& operator=(const KeptFromNewThreads&) = delete;

      private:
        sigset_t previous;
    };

  private:
    struct Handled {
        int number;
        struct sigaction previous;
    };
    bool ok = false;
    std::vector<Handled> handled;
};
