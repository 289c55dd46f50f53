#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <string>

#include "engine/Check.h"
#include "language/Parse.h"
#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"
#include "timeline/TimelinePlot.h"

// From the last edit of a 10,000-line program to its Timeline picture, without the typing
// pause the window waits first (TypingCheck::defaultPauseMs) and without drawing the plot into
// a bitmap: the check as one types, the dry run and the plot at a window's size.

namespace {

constexpr int programLines = 10000;
// The Timeline canvas of a maximised window on a common screen, its text at 13 pixels.
constexpr double canvasWidth = 1900;
constexpr double canvasHeight = 420;
const TimelineView screenView{0, 0, 13};

// Steps of half a second with the duty, a pause and the channel changing now and then.
std::string longProgram(int edit) {
    std::string program = "dwell 0.5\n";
    for (int line = 2; line <= programLines; ++line) {
        if (line % 100 == 0)
            program += "pause 0.2\n";
        else if (line % 37 == 0)
            program += "duty 30\n";
        else if (line % 250 == 0)
            program += line % 500 == 0 ? "program a\n" : "program b\n";
        else
            program += std::to_string(100 + (line * 37 + edit) % 9000) + "\n";
    }
    return program;
}

void BM_CheckOf10000Lines(benchmark::State& state) {
    const std::string program = longProgram(0);
    for (auto _ : state) {
        const CheckResult check =
            checkBeforeRun(parseProgram(program), program, GeneratorModel::widest());
        if (!check.passed) state.SkipWithError("the program has a fault");
        benchmark::DoNotOptimize(check.passed);
    }
}
BENCHMARK(BM_CheckOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_DryRunOf10000Lines(benchmark::State& state) {
    const std::string program = longProgram(0);
    for (auto _ : state) {
        const DryRunResult result = dryRun(program, GeneratorModel::widest());
        benchmark::DoNotOptimize(result.totalMs);
    }
}
BENCHMARK(BM_DryRunOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_PlotOf10000Lines(benchmark::State& state) {
    const DryRunResult result = dryRun(longProgram(0), GeneratorModel::widest());
    for (auto _ : state) {
        const TimelinePlot plot = plotTimeline(result, canvasWidth, canvasHeight, screenView);
        benchmark::DoNotOptimize(plot.lines.size());
    }
    state.counters["rows"] = static_cast<double>(result.rows.size());
}
BENCHMARK(BM_PlotOf10000Lines)->Unit(benchmark::kMillisecond);

// All three, as the window does them after each edit.
void BM_EditToPictureOf10000Lines(benchmark::State& state) {
    int edit = 0;
    for (auto _ : state) {
        const std::string program = longProgram(++edit);
        const CheckResult check =
            checkBeforeRun(parseProgram(program), program, GeneratorModel::widest());
        const DryRunResult result = dryRun(program, GeneratorModel::widest());
        const TimelinePlot plot = plotTimeline(result, canvasWidth, canvasHeight, screenView);
        benchmark::DoNotOptimize(check.passed);
        benchmark::DoNotOptimize(plot.lines.size());
    }
}
BENCHMARK(BM_EditToPictureOf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
