// How soon the controls reach a generator that takes bytes at the real line speed (19200 baud,
// 0.52 ms a byte) while the engine steps every millisecond, with the link's queue full:
// - Stop until the first byte of the resting sequence's reset frame has arrived (the frame
//   itself takes 5.7 ms on the line);
// - Pause until the first byte of channel B's silencing command has;
// - Hold until the generator has everything the player had sent when it noticed the hold (from
//   then on it keeps the held step);
// - Skip until the first byte the player sends after taking the skip. A skip that comes while
//   the player is handing a command over is dropped by the next wait, so Skip is pressed again
//   every kSkipRetryMs until one is taken, and timed from the press that was.
// The figure that matters is the worst case: a kernel queue full of stale commands would show as
// tens or hundreds of milliseconds here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "SimGenerator.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const char* const fastSweep = "dwell 0.001\nsweep 1000 61000 1\n";
constexpr int kSkipRetryMs = 50;

// Where `part` begins at or after `from`; bytes.size() when it does not.
std::size_t find(const sim::Bytes& bytes, std::size_t from, const sim::Bytes& part) {
    if (bytes.size() < from + part.size()) return bytes.size();
    return static_cast<std::size_t>(std::search(bytes.begin() + static_cast<long>(from),
                                                bytes.end(), part.begin(), part.end()) -
                                    bytes.begin());
}

// Counts the bytes the link was given, so that a byte's place in what the generator received is
// known (nothing is discarded before the run's end).
class CountingLink : public DevIO {
  public:
    int writeDevice(u8* buf, int bufLen) override {
        const int result = DevIO::writeDevice(buf, bufLen);
        if (result == 0 && open && bufLen > 0) written += static_cast<std::size_t>(bufLen);
        return result;
    }
    std::atomic<std::size_t> written{0};
};

// How many bytes had been written when the player noticed a hold or took a skip.
class ControlSeen : public RunEvents {
  public:
    explicit ControlSeen(const CountingLink& link) : link(link) {}
    void held(std::int64_t) override { heldAt = link.written.load(); }
    void skipped(std::int64_t) override { skippedAt = link.written.load(); }
    std::atomic<std::size_t> heldAt{0};
    std::atomic<std::size_t> skippedAt{0};

  private:
    const CountingLink& link;
};

// What the benchmark waits for after acting.
struct Arrival {
    sim::Bytes pattern;  // these bytes after the moment of acting; or, when empty,
    std::size_t count;   // this many bytes received in all
};

// Runs the sweep, lets it play for a while, acts, and times until the arrival is on the wire.
// `act` returns what to wait for, or nothing when the control was never taken.
template <typename Act>
void timeControl(benchmark::State& state, Act act) {
    sim::Options options;
    options.model = sim::Model{4, 2, 2};
    options.paced = true;
    sim::Generator generator(options);
    if (!generator.start()) return state.SkipWithError("no simulated generator");
    CountingLink link;
    link.setTraceStream(nullptr);
    link.setPort(generator.path().c_str());
    LabelDisplay ui;  // without a target it shows nothing
    double worstMs = 0;
    for (auto _ : state) {
        RunControls controls;
        ControlSeen seen(link);
        EventFanOut events({&ui, &seen});
        generator.clearReceived();
        link.written = 0;
        auto port = std::make_unique<LinkPort>(link);
        auto engine = std::make_unique<Engine>(*port, std::string(fastSweep), events);
        controls.launch(std::move(port), std::move(engine));
        // Well into the sweep: identification, start state and some hundred steps.
        if (!generator.waitForBytes(2000, 20000))
            return state.SkipWithError("the run did not start");
        const std::size_t before = generator.receivedCount();
        SteadyClock::time_point actedAt = SteadyClock::now();
        const Arrival arrival = act(controls, seen, actedAt);
        if (arrival.pattern.empty() && arrival.count == 0)
            return state.SkipWithError("the control was never taken");
        // When each count of bytes was first seen, to time the control's first byte.
        std::vector<std::pair<std::size_t, SteadyClock::time_point>> seenAt;
        std::size_t first = 0;  // the index of the control's first byte
        const auto arrived = [&] {
            const sim::Bytes got = generator.received();
            seenAt.emplace_back(got.size(), SteadyClock::now());
            if (arrival.pattern.empty()) {
                first = arrival.count - 1;
                return got.size() >= arrival.count;
            }
            first = find(got, before, arrival.pattern);
            return first < got.size();
        };
        while (!arrived()) {
            if (SteadyClock::now() - actedAt > std::chrono::seconds(10))
                return state.SkipWithError("the control never reached the generator");
            generator.waitForBytes(generator.receivedCount() + 1, 5);
        }
        const auto firstSeen = std::find_if(seenAt.begin(), seenAt.end(),
                                            [&](const auto& seen) { return seen.first > first; });
        const double ms =
            std::chrono::duration<double, std::milli>(firstSeen->second - actedAt).count();
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
        controls.stop();
        controls.waitForEnd(10000);
    }
    state.counters["worst_ms"] = worstMs;
}

// Waits (bounded) until `taken` holds a count; 0 when it never does.
std::size_t countWhenTaken(const std::atomic<std::size_t>& taken, int timeoutMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (taken.load() == 0 && SteadyClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return taken.load();
}

void BM_StopReachesThePacedGenerator(benchmark::State& state) {
    timeControl(state, [](RunControls& controls, ControlSeen&, SteadyClock::time_point&) {
        controls.stop();
        return Arrival{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'}, 0};
    });
}

void BM_PauseReachesThePacedGenerator(benchmark::State& state) {
    timeControl(state, [](RunControls& controls, ControlSeen&, SteadyClock::time_point&) {
        controls.togglePause();
        return Arrival{{'c', 0, 'n', 0, 0, 0}, 0};
    });
}

void BM_HoldReachesThePacedGenerator(benchmark::State& state) {
    timeControl(state, [](RunControls& controls, ControlSeen& seen, SteadyClock::time_point&) {
        controls.toggleHold();
        return Arrival{{}, countWhenTaken(seen.heldAt, 5000)};
    });
}

void BM_SkipReachesThePacedGenerator(benchmark::State& state) {
    timeControl(state,
                [](RunControls& controls, ControlSeen& seen, SteadyClock::time_point& actedAt) {
                    for (int press = 0; press < 100; ++press) {
                        actedAt = SteadyClock::now();
                        controls.skip();
                        if (const std::size_t count = countWhenTaken(seen.skippedAt, kSkipRetryMs))
                            return Arrival{{}, count + 1};
                    }
                    return Arrival{{}, 0};
                });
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
BENCHMARK(BM_HoldReachesThePacedGenerator)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_SkipReachesThePacedGenerator)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

BENCHMARK_MAIN();
