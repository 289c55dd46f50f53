#pragma once
#include "display/DisplayTarget.h"
#include "engine/RunEvents.h"

// A display of zelt-run: line by line for scripts, or live on a terminal.
class RunnerTarget : public DisplayTarget {
  public:
    // An error report was shown during the run.
    virtual bool sawErrorReport() const = 0;
    // The run has ended: what is left to show goes out now.
    virtual void finish() {}
    // Ctrl-Z: the process is about to stop and hand the terminal to the shell. Nothing is drawn
    // until drawAfresh, and the cursor is shown again (queued: drain the output to see it out).
    virtual void holdDrawing() {}
    // The terminal was given back (fg after Ctrl-Z): the next frame starts afresh where the
    // cursor is, below what the shell printed meanwhile.
    virtual void drawAfresh() {}
    // The signal that stopped the run, told before the run's end arrives. True when the target
    // itself tells the user that the run is stopping.
    virtual bool stoppedBySignal(int /*signal*/) { return false; }
    // Where it follows the run's events besides the label texts; null when it does not.
    virtual RunEvents* runEvents() { return nullptr; }
};
