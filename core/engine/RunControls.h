#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/RunFlag.h"
#include "generator/GeneratorPort.h"

// The owner of each run: starts the engine on a thread of its own, carries Run, Stop, Pause,
// Hold and Skip (shared by the window and the terminal runner) into the engine's run controls,
// learns of the run's end from the engine's thread itself, and joins that thread. Each control
// tests `running` and acts under the run lock, so the engine's end of run cannot split the two;
// the engine lives until its thread is joined, so no control reaches an engine that is gone.
class RunControls {
  public:
    // Runs on the engine's thread once the engine is done with the port and its events; it must
    // not block (the window queues an event, the terminal runner wakes its loop).
    using EndNotice = std::function<void()>;
    // What the controls can do now: the window greys what cannot act and shows Pause and Hold.
    struct State {
        bool running = false;
        bool paused = false;
        bool held = false;
    };

    RunControls() = default;
    ~RunControls();  // stops a run and joins its thread
    RunControls(const RunControls&) = delete;
    RunControls& operator=(const RunControls&) = delete;

    RunFlag& flag() { return runFlag; }
    bool isRunning() const { return runFlag.running.load(); }
    // True from launch until the engine's thread has let go of the port and the events.
    bool engineActive() const { return runFlag.engineActive.load(); }
    State state();

    void setEndNotice(EndNotice notice);
    // Takes the engine and the port it plays on, marks the run active and starts its thread. A
    // run still finishing is joined first (bounded by the engine's own end). False, with both
    // let go, when a run is active or the thread cannot start.
    bool launch(std::unique_ptr<GeneratorPort> port, std::unique_ptr<Engine> engine);
    // Run during a run: resumes a paused run. False when no run is active.
    bool resume();
    // Stop; `why` tells a signal from the user's Stop.
    void stop(EndReason why = EndReason::stopped);
    // Pause toggles; refused while held.
    void togglePause();
    // Hold toggles; refused while paused.
    void toggleHold();
    // A second Skip before the engine acted withdraws the first; otherwise clears pause and hold.
    void skip();
    // Waits up to timeoutMs for the engine's thread to let go, then joins it and frees the engine.
    // True when no run remains.
    bool waitForEnd(int timeoutMs);
    // The last run ended because the generator could not be used (lost, stalled, or absent when
    // required); its report is on the error page.
    bool generatorFailed() const { return lastGeneratorFailed.load(); }

  private:
    void engineThread();
    void joinFinished();
    // The controls of the active run, under runFlag.lock; null when none is active.
    PlayControls* activeControls();

    RunFlag runFlag;
    std::unique_ptr<GeneratorPort> runPort;
    std::unique_ptr<Engine> engine;  // the current or last engine, until joined
    std::thread thread;
    std::mutex endLock;
    std::condition_variable ended;
    EndNotice endNotice;
    std::atomic<bool> lastGeneratorFailed{false};
};
