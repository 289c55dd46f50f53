#pragma once
#include <atomic>

#include "clock/Clock.h"
#include "engine/RunEvents.h"

// Stop, Pause, Hold and Skip of one run: written by the run's owner (the window's or the
// terminal's controls), read by the player on its thread. Each change wakes the player's wait,
// so it acts at once.
class PlayControls {
  public:
    // The first reason given is kept: a signal, or the user's Stop.
    void stop(EndReason why = EndReason::stopped) {
        EndReason none = EndReason::finished;
        reason.compare_exchange_strong(none, why);
        set(done, true);
    }
    void setPause(bool on) { set(pause, on); }
    void setHold(bool on) { set(hold, on); }
    void setSkip(bool on) { set(skip, on); }

    bool stopped() const { return done.load(); }
    bool pausing() const { return pause.load(); }
    bool holding() const { return hold.load(); }
    bool skipping() const { return skip.load(); }
    // Why the run was stopped; finished when it was not.
    EndReason stopReason() const { return reason.load(); }

    // The player's side.
    void clearSkip() { skip = false; }
    void waitUs(Clock& clock, std::int64_t us) { clock.waitUs(us, wakeup); }

  private:
    void set(std::atomic<bool>& flag, bool on) {
        flag = on;
        wakeup.notify();
    }

    std::atomic<bool> done{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> skip{false};
    std::atomic<bool> pause{false};
    std::atomic<EndReason> reason{EndReason::finished};
    Wakeup wakeup;
};
