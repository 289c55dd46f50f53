#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <string>

#include "timeline/DryRun.h"

namespace {

// 100,000 steps in one sweep.
const std::string sweepProgram = "dwell 1\nsweep 1 100000 1\n";

// 100,000 steps from a block of ten lines, with the duty following the frequency and a gate.
std::string blockProgram() {
    std::string program = "dwell 2\nvduty 100 10 1000 90\nvgate 0.01 1 50\nrepeat 10000\n";
    for (int i = 1; i <= 10; ++i) program += std::to_string(i * 100) + "\n";
    return program + "end repeat\n";
}

void runDry(benchmark::State& state, const std::string& program) {
    std::uint64_t rows = 0;
    for (auto _ : state) {
        const DryRunResult result = dryRun(program, GeneratorModel::widest());
        rows = result.rowCount;
        benchmark::DoNotOptimize(result.totalMs);
    }
    state.counters["steps"] = static_cast<double>(rows);
}

void BM_DryRunSweepOf100000Steps(benchmark::State& state) {
    runDry(state, sweepProgram);
}
BENCHMARK(BM_DryRunSweepOf100000Steps)->Unit(benchmark::kMillisecond);

void BM_DryRunBlockOf100000Steps(benchmark::State& state) {
    runDry(state, blockProgram());
}
BENCHMARK(BM_DryRunBlockOf100000Steps)->Unit(benchmark::kMillisecond);

// The cost of the step limit: ten million steps, the most a dry run plays.
void BM_DryRunAtTheStepLimit(benchmark::State& state) {
    runDry(state, "dwell 0.001\nsweep 1 20000000 1\n");
}
BENCHMARK(BM_DryRunAtTheStepLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cost of the jump limit: ten million jumps with no time passing.
void BM_DryRunAtTheJumpLimit(benchmark::State& state) {
    runDry(state, "repeat 4000000000\nend repeat\n");
}
BENCHMARK(BM_DryRunAtTheJumpLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;  // engine objects are wxThreads
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
