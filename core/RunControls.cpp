#include "RunControls.h"

#include <chrono>
#include <thread>

#include "FGen.h"
#include "UI.h"

bool RunControls::launch(FGen* engine) {
    if (engine == nullptr) return false;
    {
        std::lock_guard<std::mutex> guard(runFlag.lock);
        if (runFlag.running.load()) {
            // One engine at a time: a second one would share the link and the display.
            delete engine;
            return false;
        }
        runFlag.running = true;
        runFlag.engineActive = true;
        fGen = engine;
    }
    engine->setRunning(&runFlag);
    if (engine->Create() == wxTHREAD_NO_ERROR && engine->Run() == wxTHREAD_NO_ERROR) return true;

    // The thread never started, so the engine is still ours to delete.
    std::lock_guard<std::mutex> guard(runFlag.lock);
    delete engine;
    fGen = nullptr;
    runFlag.running = false;
    runFlag.engineActive = false;
    return false;
}

bool RunControls::resume() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (!runFlag.running.load() || fGen == nullptr) return false;
    fGen->pause = false;
    fGen->wake();
    return true;
}

void RunControls::stop() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (!runFlag.running.load() || fGen == nullptr) return;
    fGen->done = true;
    fGen->wake();
}

void RunControls::togglePause() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (!runFlag.running.load() || fGen == nullptr || fGen->hold.load()) return;
    fGen->pause = !fGen->pause.load();
    fGen->wake();
}

void RunControls::toggleHold(UI& ui) {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (!runFlag.running.load() || fGen == nullptr || fGen->pause.load()) return;
    if (fGen->hold.load()) {
        ui.showStatus("Running");
        fGen->hold = false;
    } else {
        ui.showStatus("Hold");
        fGen->hold = true;
    }
    fGen->wake();
}

void RunControls::skip() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (!runFlag.running.load() || fGen == nullptr) return;
    if (fGen->skip.load()) {
        fGen->skip = false;
        return;
    }
    fGen->pause = false;
    fGen->hold = false;
    fGen->skip = true;
    fGen->wake();
}

bool RunControls::waitForEnd(int timeoutMs) {
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (runFlag.engineActive.load()) {
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
