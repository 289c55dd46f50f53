/*
 * Runs dry runs on the worker thread that serve() occupies from construction until the destructor
 * joins it. request() puts a program into the single waiting slot and wakes the thread, which
 * plays it and hands over the outcome. The slot, the flags and the counter are shared under
 * `lock`.
 */
#include "timelineview/DryRunWorker.h"

#include <utility>

DryRunWorker::DryRunWorker(Delivery inDeliver, const DryRunLimits& inLimits)
    : deliver(std::move(inDeliver)), limits(inLimits), thread([this] { serve(); }) {}

DryRunWorker::~DryRunWorker() {
    {
        std::lock_guard<std::mutex> guard(lock);
        quitting = true;
        waiting.reset();
    }
    wake.notify_all();
    thread.join();
}

std::uint64_t DryRunWorker::request(std::string program, const GeneratorModel& model) {
    std::uint64_t id = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        id = ++lastId;
        waiting = Request{id, std::move(program), model};
    }
    wake.notify_all();
    return id;
}

bool DryRunWorker::busy() const {
    std::lock_guard<std::mutex> guard(lock);
    return isPlaying || waiting.has_value();
}

bool DryRunWorker::playing() const {
    std::lock_guard<std::mutex> guard(lock);
    return isPlaying;
}

void DryRunWorker::serve() {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        wake.wait(guard, [this] { return quitting || waiting.has_value(); });
        if (quitting) return;
        Request next = std::move(*waiting);
        waiting.reset();
        isPlaying = true;
        // Unlocked while playing and delivering, so request() and busy() don't block for the
        // length of a dry run. isPlaying stays true until `deliver` returns.
        guard.unlock();
        Outcome outcome{next.id, std::move(next.program), {}};
        outcome.result = dryRun(outcome.program, next.model, limits);
        deliver(std::move(outcome));
        guard.lock();
        isPlaying = false;
    }
}
