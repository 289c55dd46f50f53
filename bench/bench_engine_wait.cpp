#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/init.h>

#include <chrono>
#include <string>

#include "clock/Clock.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"

namespace {

class DiscardingTarget : public DisplayTarget {
  public:
    void setLabel(Label, const std::string&) override {}
    void selectPage(int) override {}
    void setSelection(long, long) override {}
    void setEditable(bool) override {}
};

double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run of `program` on the real clock without a generator; wall seconds.
double runProgram(const std::string& program) {
    DevIO link;
    link.setTraceStream(nullptr);
    DiscardingTarget target;
    LabelDisplay display;
    display.setTarget(&target);
    LinkPort port(link);
    Engine engine(port, program, display);
    const auto begin = std::chrono::steady_clock::now();
    engine.run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count();
}

// A single long dwell: the share of one core the waiting thread uses.
void BM_LongDwellCpuShare(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const std::string program = "dwell " + std::to_string(seconds) + "\n1000\n";
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuSeconds();
        wall += runProgram(program);
        cpu += threadCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_LongDwellCpuShare)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same share for a bare loop of 4 ms sleeps: what the machine charges for the wake-ups
// alone, to read the figure above against.
void BM_BareSliceSleepCpuShare(benchmark::State& state) {
    const int slices = static_cast<int>(state.range(0)) * 250;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < slices; ++i) SystemClock::instance().sleepUs(4000);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += threadCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_BareSliceSleepCpuShare)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// 2000 steps of 1 ms: the run should take close to 2 s, not pile up the time between steps.
void BM_ShortStepsWallTime(benchmark::State& state) {
    std::string program = "dwell 0.001\n";
    for (int i = 0; i < 2000; ++i) program += "1000\n";
    double wall = 0;
    for (auto _ : state) wall += runProgram(program);
    state.counters["wall_seconds_per_run"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShortStepsWallTime)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;  // engine objects are wxThreads
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
