#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLog.h"
#include "FakeClock.h"
#include "RecordingTarget.h"
#include "SimGenerator.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "engine/RunFlag.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"
#include "timeline/LoopWithoutTime.h"

// What one run left behind.
struct RunResult {
    sim::Bytes sent;      // bytes after the run's last identification exchange
    sim::Bytes received;  // every byte of the run, identifications included
    std::vector<RecordingTarget::Call> display;
    std::string errorText;  // the last text of the error label, "" when it was never set
    bool runningAfter = true;
    std::vector<std::string> events;  // the run's events as EventLog writes them
    std::int64_t virtualMs = 0;       // fake clock time at the end of the run
};

// An in-process simulated generator, a link to it, a display adapter that records, and
// engines run synchronously on the calling thread.
class EngineHarness {
  public:
    explicit EngineHarness(sim::Model model = sim::Model{}, bool silent = false);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    bool started() const { return startedOk; }
    std::string startError() const;

    // Called before the run, e.g. to schedule control changes on the clock.
    using Setup = std::function<void(PlayControls&, FakeClock&)>;
    // Constructs an engine for `program` on a fresh fake clock, runs it, deletes it.
    RunResult run(const std::string& program, const Setup& setup = nullptr);
    // The same on the real clock; `setup` gets the run controls only.
    RunResult runWithSystemClock(const std::string& program,
                                 const std::function<void(PlayControls&)>& setup = nullptr);

    // Everything the generator received since the last clearReceived, once all that was
    // written has arrived.
    sim::Bytes drain();
    void clearReceived();

    // Hears the events of the next runs besides the display adapter; null for nobody.
    void follow(RunEvents* follower) { extraEvents = follower; }

    FakeClock& clock() { return *fakeClock; }
    RecordingTarget& target() { return recorder; }
    LabelDisplay& ui() { return display; }
    DevIO& link() { return devio; }
    sim::Generator& generator() { return *simulator; }
    RunFlag& runFlag() { return flag; }

  private:
    RunResult runEngine(const std::string& program, Clock& engineClock,
                        const std::function<void(PlayControls&)>& setup);

    std::unique_ptr<sim::Generator> simulator;
    bool startedOk = false;
    DevIO devio;
    RecordingTarget recorder;
    LabelDisplay display;
    RunFlag flag;
    std::unique_ptr<FakeClock> fakeClock;
    RunEvents* extraEvents = nullptr;
};

// Launches a run of `program` on `link` through `controls`, as the window and zelt-run do.
inline bool launchOn(RunControls& controls, DevIO& link, const std::string& program,
                     RunEvents& events, Clock& clock = SystemClock::instance()) {
    auto port = std::make_unique<LinkPort>(link);
    auto engine = std::make_unique<Engine>(*port, program, events, clock);
    engine->setStartCheck(checkBeforeRun);
    return controls.launch(std::move(port), std::move(engine));
}
