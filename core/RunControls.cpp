#include "RunControls.h"

#include <chrono>
#include <system_error>

#include "FGen.h"
#include "UI.h"

namespace {

// What an engine does after clearing `running` never waits, so this bound is generous.
constexpr int previousRunEndMs = 5000;

}  // namespace

RunControls::~RunControls() {
    stop();
    // The engine's waits are bounded and a stopped engine only sends the resting sequence, so
    // this ends; the join is what keeps the engine from outliving what it borrows.
    if (thread.joinable()) thread.join();
    delete fGen;
}

void RunControls::setEndNotice(EndNotice notice) {
    std::lock_guard<std::mutex> guard(endLock);
    endNotice = std::move(notice);
}

bool RunControls::launch(FGen* engine) {
    if (engine == nullptr) return false;
    if (runFlag.running.load()) {
        // One engine at a time: a second one would share the link and the display.
        delete engine;
        return false;
    }
    // The previous engine cleared `running` before its last display work; let it finish.
    if (!waitForEnd(previousRunEndMs)) {
        delete engine;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(runFlag.lock);
        runFlag.running = true;
        runFlag.engineActive = true;
        fGen = engine;
        lastGeneratorFailed = false;
    }
    engine->setRunning(&runFlag);
    try {
        thread = std::thread(&RunControls::engineThread, this, engine);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> guard(runFlag.lock);
        delete engine;
        fGen = nullptr;
        runFlag.running = false;
        runFlag.engineActive = false;
        return false;
    }
    return true;
}

void RunControls::engineThread(FGen* engine) {
    engine->myRun();
    lastGeneratorFailed = engine->generatorFailed();
    EndNotice notice;
    {
        std::lock_guard<std::mutex> guard(endLock);
        runFlag.engineActive = false;
        notice = endNotice;
    }
    ended.notify_all();
    if (notice) notice();
}

bool RunControls::waitForEnd(int timeoutMs) {
    {
        std::unique_lock<std::mutex> guard(endLock);
        auto finished = [this] { return !runFlag.engineActive.load(); };
        if (timeoutMs < 0) {
            ended.wait(guard, finished);
        } else if (!ended.wait_for(guard, std::chrono::milliseconds(timeoutMs), finished)) {
            return false;
        }
    }
    joinFinished();
    return true;
}

void RunControls::joinFinished() {
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> guard(runFlag.lock);
    delete fGen;
    fGen = nullptr;
}

RunControls::State RunControls::state() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    State now;
    now.running = runFlag.running.load() && fGen != nullptr;
    if (now.running) {
        now.paused = fGen->pause.load();
        now.held = fGen->hold.load();
    }
    return now;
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
