/*
 * Runs one engine at a time on its own thread and passes the user's controls to it. launch takes
 * over port and engine, engineThread plays and signals the end, and waitForEnd joins the thread
 * and frees both. runFlag.lock guards the engine against control calls while it is replaced;
 * endLock guards the end signal and the notice.
 */
#include "engine/RunControls.h"

#include <chrono>
#include <system_error>

namespace {

// What an engine does after clearing `running` never waits, so this bound is generous.
constexpr int previousRunEndMs = 5000;

}  // namespace

RunControls::~RunControls() {
    stop();
    // The engine's waits are bounded and a stopped engine only sends the resting sequence, so
    // this ends; the join is what keeps the engine from outliving what it borrows.
    if (thread.joinable()) thread.join();
}

void RunControls::setEndNotice(EndNotice notice) {
    std::lock_guard<std::mutex> guard(endLock);
    endNotice = std::move(notice);
}

// Owns both arguments from the call on, so a refused launch destroys them. The wait also joins the
// old thread: assigning to a std::thread that is still joinable ends the process.
bool RunControls::launch(std::unique_ptr<GeneratorPort> port, std::unique_ptr<Engine> next) {
    if (!port || !next) return false;
    // One engine at a time: a second one would share the link and the display.
    if (runFlag.running.load()) return false;
    // The previous engine cleared `running` before its last display work; let it finish.
    if (!waitForEnd(previousRunEndMs)) return false;
    {
        std::lock_guard<std::mutex> guard(runFlag.lock);
        // Both flags are set before the thread exists, so a waitForEnd right after launch cannot
        // take the new run for a finished one.
        runFlag.running = true;
        runFlag.engineActive = true;
        runPort = std::move(port);
        engine = std::move(next);
        lastGeneratorFailed = false;
    }
    engine->setRunning(&runFlag);
    try {
        thread = std::thread(&RunControls::engineThread, this);
    } catch (const std::system_error&) {
        // No thread will clear the flags or signal an end, so the launch is undone here.
        std::lock_guard<std::mutex> guard(runFlag.lock);
        engine.reset();
        runPort.reset();
        runFlag.running = false;
        runFlag.engineActive = false;
        return false;
    }
    return true;
}

void RunControls::engineThread() {
    engine->run();
    // Stored before engineActive is cleared, so whoever sees the run ended finds its result.
    lastGeneratorFailed = engine->generatorFailed();
    EndNotice notice;
    {
        std::lock_guard<std::mutex> guard(endLock);
        // Cleared under endLock, or a waiter between its test and its sleep could miss the
        // wake-up.
        runFlag.engineActive = false;
        notice = endNotice;
    }
    ended.notify_all();
    // Called without the lock, so a notice may set another one. It runs on the engine's thread and
    // must not call waitForEnd, which would join that thread from itself.
    if (notice) notice();
}

bool RunControls::waitForEnd(int timeoutMs) {
    {
        std::unique_lock<std::mutex> guard(endLock);
        auto finished = [this] { return !runFlag.engineActive.load(); };
        // A negative timeout waits without limit; 0 only looks.
        if (timeoutMs < 0) {
            ended.wait(guard, finished);
        } else if (!ended.wait_for(guard, std::chrono::milliseconds(timeoutMs), finished)) {
            return false;
        }
    }
    // endLock is free again here: the ending thread may still need it in its notice.
    joinFinished();
    return true;
}

void RunControls::joinFinished() {
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> guard(runFlag.lock);
    engine.reset();
    runPort.reset();
}

// The caller holds runFlag.lock and uses the pointer only while holding it, since joinFinished
// frees the engine under that lock.
PlayControls* RunControls::activeControls() {
    if (!runFlag.running.load() || !engine) return nullptr;
    return &engine->controls();
}

RunControls::State RunControls::state() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    State now;
    if (const PlayControls* controls = activeControls()) {
        now.running = true;
        now.paused = controls->pausing();
        now.held = controls->holding();
    }
    return now;
}

bool RunControls::resume() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    PlayControls* controls = activeControls();
    if (controls == nullptr) return false;
    controls->setPause(false);
    return true;
}

void RunControls::stop(EndReason why) {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    if (PlayControls* controls = activeControls()) controls->stop(why);
}

void RunControls::togglePause() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    PlayControls* controls = activeControls();
    // Pause is ignored during a hold, as toggleHold is during a pause, so the two toggles do not
    // pile up.
    if (controls == nullptr || controls->holding()) return;
    controls->setPause(!controls->pausing());
}

void RunControls::toggleHold() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    PlayControls* controls = activeControls();
    if (controls == nullptr || controls->pausing()) return;
    controls->setHold(!controls->holding());
}

void RunControls::skip() {
    std::lock_guard<std::mutex> guard(runFlag.lock);
    PlayControls* controls = activeControls();
    if (controls == nullptr) return;
    // A second press before the wait has taken the skip withdraws it.
    if (controls->skipping()) {
        controls->setSkip(false);
        return;
    }
    // Pause and hold end first; left set, they would stop the run again right after the skipped
    // wait.
    controls->setPause(false);
    controls->setHold(false);
    controls->setSkip(true);
}
