#pragma once
#include <atomic>
#include <mutex>

// Shared by the window and the engine of one run. A run control takes `lock`, tests
// `running` and writes into the engine's flags as one step; the engine clears `running`
// under the same lock, so no control can reach an engine that is ending.
struct RunFlag {
    std::mutex lock;
    // A run is active: set by the window at Run, cleared by the engine at the end of the run.
    std::atomic<bool> running{false};
    // The engine's thread may still use the link and the display adapter. Cleared by the run's
    // owner once the engine has returned; the owner then joins the thread.
    std::atomic<bool> engineActive{false};
};
