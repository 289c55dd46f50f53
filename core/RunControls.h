#pragma once
#include "RunFlag.h"

class FGen;
class UI;

// Run, Stop, Pause, Hold and Skip, shared by the window and the terminal runner.
// Each control tests `running` and writes into the engine's flags under the run lock, so the
// engine's end of run cannot split the two, and no control reaches an engine that is gone.
class RunControls {
public:
    RunFlag& flag() { return runFlag; }
    bool isRunning() const { return runFlag.running.load(); }

    // Marks the run active and starts the engine's detached thread. On a failed thread start the
    // engine is deleted, the run marked inactive, and false returned.
    bool launch(FGen* engine);
    // Run during a run: resumes a paused run. False when no run is active.
    bool resume();
    void stop();
    // Pause toggles; refused while held.
    void togglePause();
    // Hold toggles; refused while paused. Shows "Hold" or "Running" before the flag changes.
    void toggleHold(UI& ui);
    // A second Skip before the engine acted withdraws the first; otherwise clears pause and hold.
    void skip();
    // Waits until the engine thread no longer uses the window's objects; false after timeoutMs.
    bool waitForEnd(int timeoutMs);

private:
    RunFlag runFlag;
    FGen* fGen = nullptr;
};
