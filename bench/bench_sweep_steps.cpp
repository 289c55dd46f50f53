#include <benchmark/benchmark.h>

#include "engine/SweepSteps.h"
#include "files/ProgramSource.h"

namespace {

// Where a sweep from 60 THz down in 0.1 Hz steps comes into channel A's range: about 6e14
// steps one at a time.
void BM_SweepIntoRangeFromFarAbove(benchmark::State& state) {
    double start = 60142949672955.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(firstStepAtOrBelow(start, -0.1, 72000000.0));
    }
}
BENCHMARK(BM_SweepIntoRangeFromFarAbove);

// The same over a short stretch, for comparison: a million steps.
void BM_SweepIntoRangeFromJustAbove(benchmark::State& state) {
    double start = 72100000.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(firstStepAtOrBelow(start, -0.1, 72000000.0));
    }
}
BENCHMARK(BM_SweepIntoRangeFromJustAbove);

// A convergence walk of two billion steps, all but the last few beyond channel B's range.
void BM_ConvergeStartFarAway(benchmark::State& state) {
    double low = 1000 - 1.0e9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(
            firstConvergeStepInRange(low, 1000 + 1.0e9, 0.5, 2000000000, 50000.0));
    }
}
BENCHMARK(BM_ConvergeStartFarAway);

// Refusing an endless stream: reads the limit and one chunk more.
void BM_RefuseDevZero(benchmark::State& state) {
    for (auto _ : state) {
        const ProgramSource source = ProgramSource::fromFile("/dev/zero");
        benchmark::DoNotOptimize(source.ok);
    }
}
BENCHMARK(BM_RefuseDevZero)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
