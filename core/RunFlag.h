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
    // The engine still exists and may use the window's link and display adapter. Cleared by the
    // engine's destructor, so the window may be destroyed once it reads false.
    std::atomic<bool> engineActive{false};
};
