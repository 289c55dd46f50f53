// How soon the controls reach a generator that takes bytes at the real line speed (19200 baud,
// 0.52 ms a byte) while the engine steps every millisecond: Stop until the resting sequence's
// reset frame has arrived, Pause until channel B's silencing command has. The figure that
// matters is the worst case: a kernel queue full of stale commands would show as tens or
// hundreds of milliseconds here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "DevIO.h"
#include "Engine.h"
#include "LinkPort.h"
#include "RunControls.h"
#include "SimGenerator.h"
#include "UI.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const char* const fastSweep = "dwell 0.001\nsweep 1000 61000 1\n";

bool endsWith(const sim::Bytes& bytes, std::size_t from, const sim::Bytes& tail) {
    if (bytes.size() < from + tail.size()) return false;
    return std::search(bytes.begin() + static_cast<long>(from), bytes.end(), tail.begin(),
                       tail.end()) != bytes.end();
}

// Runs the sweep, lets it play for a while, acts, and times until `arrives` is on the wire.
template <typename Act>
void timeControl(benchmark::State& state, const sim::Bytes& arrives, Act act) {
    sim::Options options;
    options.model = sim::Model{4, 2, 2};
    options.paced = true;
    sim::Generator generator(options);
    if (!generator.start()) return state.SkipWithError("no simulated generator");
    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort(generator.path().c_str());
    UI ui;  // without a target it shows nothing
    double worstMs = 0;
    for (auto _ : state) {
        RunControls controls;
        generator.clearReceived();
        auto port = std::make_unique<LinkPort>(link);
        auto engine = std::make_unique<Engine>(*port, std::string(fastSweep), ui);
        controls.launch(std::move(port), std::move(engine));
        // Well into the sweep: identification, start state and some hundred steps.
        if (!generator.waitForBytes(2000, 20000))
            return state.SkipWithError("the run did not start");
        const std::size_t before = generator.receivedCount();
        const SteadyClock::time_point actedAt = SteadyClock::now();
        act(controls);
        while (!endsWith(generator.received(), before, arrives)) {
            if (SteadyClock::now() - actedAt > std::chrono::seconds(10))
                return state.SkipWithError("the control never reached the generator");
            generator.waitForBytes(generator.receivedCount() + 1, 5);
        }
        const double ms =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - actedAt).count();
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
        controls.stop();
        controls.waitForEnd(10000);
    }
    state.counters["worst_ms"] = worstMs;
}

void BM_StopReachesThePacedGenerator(benchmark::State& state) {
    const sim::Bytes resetFrame = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'};
    timeControl(state, resetFrame, [](RunControls& controls) { controls.stop(); });
}

void BM_PauseReachesThePacedGenerator(benchmark::State& state) {
    const sim::Bytes channelBSilenced = {'c', 0, 'n', 0, 0, 0};
    timeControl(state, channelBSilenced, [](RunControls& controls) { controls.togglePause(); });
}

}  // namespace

BENCHMARK(BM_StopReachesThePacedGenerator)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_PauseReachesThePacedGenerator)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

BENCHMARK_MAIN();
