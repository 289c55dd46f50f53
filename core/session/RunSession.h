#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/RunControls.h"
#include "engine/RunEvents.h"
#include "engine/StartPoint.h"
#include "generator/GeneratorModel.h"
#include "serial/DevIO.h"
#include "timeline/RunPlan.h"

// What a run is started with.
struct SessionStart {
    SessionStart() = default;
    SessionStart(std::string program, const StartPoint& start, bool requireGenerator = false)
        : program(std::move(program)), start(start), requireGenerator(requireGenerator) {}

    std::string program;
    StartPoint start;
    // A silent generator ends the run before it begins (the terminal runner); otherwise the
    // caller may still launch it to play without one (the window asks first).
    bool requireGenerator = false;
    // The model the start point is checked on before the generator is asked (the window: the
    // one its last identification found). None: checked after, on the model that answered.
    std::optional<GeneratorModel> knownModel;
};

// How the steps before the engine went.
struct SessionOutcome {
    enum class Kind {
        ready,            // launch() may start the run
        noGenerator,      // nothing answered; `reason` is the link's failure text
        startNotReached,  // the run never gets to its start; `reason` says why
        stopped,          // stop() came before the outcome was told
    };
    Kind kind = Kind::ready;
    bool answered = false;  // the generator answered the identification
    GeneratorModel model = GeneratorModel::widest();
    std::string name = GeneratorModel::kNoDevice;  // the name the identification gave the model
    std::string reason;
    // The program's plan on the model the start was checked on: the known one, else the one that
    // answered. None when the start was not checked: no model known and none answered, or a
    // stop before the answer.
    std::optional<RunPlan> plan;
};

// The start of one run, the same for the window and the terminal runner: the run planned and its
// start point checked, the generator identified on its link (the engine identifies once more
// when it begins), then the engine built with the whole check before the run, which takes the
// plan's verdict, and launched through the run controls. The link is borrowed; the session owns
// the worker of an asynchronous start.
class RunSession {
  public:
    using Done = std::function<void(const SessionOutcome&)>;

    explicit RunSession(DevIO& link) : link(link) {}
    ~RunSession() { join(); }
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // The steps before the engine, on the calling thread; they wait for the generator's reply.
    SessionOutcome prepare(const SessionStart& start);
    // The same on a worker thread, which calls `done` when they are over: the window hands it
    // on to its own thread. False when the worker cannot start. A previous worker is joined
    // first.
    bool prepareAsync(const SessionStart& start, Done done);
    // True from prepareAsync until its `done` has returned.
    bool busy() const { return working.load(); }
    // The run is not to start: an outcome not yet told says so, and stopRequested() stays true
    // until the next start.
    void stop() { stopping = true; }
    bool stopRequested() const { return stopping.load(); }
    void join();

    // Builds the engine of the prepared run and launches it. False when the controls refuse.
    bool launch(RunControls& controls, RunEvents& events);

  private:
    SessionOutcome steps();

    DevIO& link;
    SessionStart request;
    std::optional<RunPlan> plan;  // the last outcome's, for launch()
    std::thread worker;
    std::atomic<bool> working{false};
    std::atomic<bool> stopping{false};
};
