// Cost of the serial link's write path against the simulated generator: a write on a free line
// (no pacing wait), back-to-back commands held to the line's speed, and how long a stalled
// line takes to be given up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "SimGenerator.h"
#include "serial/DevIO.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rig {
    explicit Rig(sim::Options options) : generator(options) {
        if (!generator.start()) return;
        link.setTraceStream(nullptr);
        link.setPort(generator.path().c_str());
        link.openPort();
    }
    sim::Generator generator;
    DevIO link;
};

u8 command[] = {'N', 0x00, 0x29, 0xF1};

// Only the write is timed; before it the line is given time to go free.
void BM_WriteOnAFreeLine(benchmark::State& state) {
    Rig rig({sim::Model{1, 1, 0}, true, {}});
    if (!rig.link.isOpen()) return state.SkipWithError("no simulated generator");
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const Clock::time_point start = Clock::now();
        int result = rig.link.writeDevice(command, sizeof command);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (result != 0) return state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteOnAFreeLine)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// Commands as fast as the link lets them go: the line's 2.08 ms for four bytes.
void BM_BackToBackCommands(benchmark::State& state) {
    sim::Options options{sim::Model{1, 1, 0}, true, {}};
    options.paced = state.range(0) != 0;
    Rig rig(options);
    if (!rig.link.isOpen()) return state.SkipWithError("no simulated generator");
    for (auto _ : state) {
        if (rig.link.writeDevice(command, sizeof command) != 0)
            return state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sizeof command));
}
BENCHMARK(BM_BackToBackCommands)
    ->ArgName("pacedGenerator")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// From the first write on a stalled line to the failure, and the writes after it.
void BM_StalledLineGivenUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(sim::Options{sim::Model{1, 1, 0}, true, {}});
        rig->generator.stopReadingNow();
        bool stopped = rig->generator.waitForEvent(sim::LineEvent::stoppedReading, 5000);
        state.ResumeTiming();
        if (!stopped || !rig->link.isOpen()) return state.SkipWithError("no stalled generator");
        int failures = 0;
        for (int i = 0; i < 20; ++i)
            if (rig->link.writeDevice(command, sizeof command) != 0) ++failures;
        if (failures != 1) return state.SkipWithError("expected exactly one failed write");
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StalledLineGivenUp)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
