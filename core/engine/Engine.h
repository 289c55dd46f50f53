#pragma once
#include <functional>
#include <memory>
#include <string>

#include "clock/Clock.h"
#include "engine/Check.h"
#include "engine/PlayControls.h"
#include "engine/RunEvents.h"
#include "engine/RunFlag.h"
#include "engine/StartPoint.h"
#include "generator/GeneratorPort.h"

// One run of a program: identifies the generator, reads and checks the program, and only if
// the check passes sends the start sequence, plays it and sends the resting sequence. Every way
// out closes the port, clears the owner's running flag and tells the end. Used for one run; the
// owner runs it on a thread of its own and changes nothing else while it runs.
class Engine {
  public:
    Engine(GeneratorPort& port, std::string text, RunEvents& events,
           Clock& clock = SystemClock::instance());

    // Stop, Pause, Hold and Skip of this run; the owner writes, the player reads.
    PlayControls& controls() { return playControls; }
    // Cleared under its lock when the run ends, before the end is told.
    void setRunning(RunFlag* flag) { running = flag; }
    // The owner identified the generator before the run (the terminal runner): when the run's
    // own identification fails, the generator was lost and the run ends as at a loss during it,
    // instead of playing to nowhere. The window plays on without a generator,
    // which its "Communication error" box offers.
    void setRequireGenerator(bool required) { requireGenerator = required; }
    // The check made before anything is sent; the check pass alone by default. A run on a
    // generator adds the search for a loop without time (checkBeforeRun, timeline/), which
    // lies above the engine; the dry run finds such loops as it plays and keeps the default.
    using StartCheck = std::function<CheckResult(const Program& program, const std::string& text,
                                                 const GeneratorModel& model, RunEvents* events)>;
    void setStartCheck(StartCheck check) { startCheck = std::move(check); }
    // Plays the generator from this point on (Player::startAt); from the top by default.
    void setStartPoint(const StartPoint& point) { startPoint = point; }
    // The run got to its start point, once run() has returned.
    bool reachedStart() const { return startReached; }

    void run();

    // The check pass's estimate of the run pass, once it has run: milliseconds, and whether the
    // program has one at all.
    int estimateMs() const { return estimate; }
    bool hasEstimate() const { return estimateValid; }
    // How the run ended, once run() has returned.
    EndReason endReason() const { return reason; }
    // The generator could not be used: lost during the run, or absent when one was required.
    bool generatorFailed() const { return reason == EndReason::generatorLost || unidentified; }

  private:
    static CheckResult checkPassOnly(const Program& program, const std::string& text,
                                     const GeneratorModel& model, RunEvents* events);
    void reportGeneratorFault(bool duringRun, const class Program* program, std::uint32_t line);
    void finish();

    GeneratorPort& port;
    std::string text;
    RunEvents& events;
    Clock& clock;
    PlayControls playControls;
    RunFlag* running = nullptr;
    bool requireGenerator = false;
    StartCheck startCheck = checkPassOnly;
    StartPoint startPoint;
    bool startReached = false;
    bool unidentified = false;
    EndReason reason = EndReason::finished;
    std::int64_t endProgramMs = 0;
    std::int64_t endLineUs = 0;
    int estimate = 0;
    bool estimateValid = true;
};
