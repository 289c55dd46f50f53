#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/StartPoint.h"
#include "generator/GeneratorModel.h"

// What a run needs to know of its program before anything is sent, from one dry run of it from
// the top on the generator's model: whether it gets to its start point, the loop without time
// the check refuses, and the run pass's exact time. Made once for each start of a run and read
// by all that need it: the start check, the engine's check, the Time label, the live display
// and the events file.
struct RunPlan {
    GeneratorModel model;  // what the dry run was made on
    // Why the run never gets to its start point (startNotReachedReason); empty when it does.
    std::string startNotReached;
    // The goto closing a loop in which no time passes (1-based); 0 for none.
    std::uint32_t loopWithoutTimeLine = 0;
    // The run pass's exact length, when it ends by itself.
    std::optional<std::int64_t> totalMs;

    // The whole check before the run (checkBeforeRun) with this plan's loop verdict on the model
    // it was made on. The generator may answer the engine with another model: the check then
    // searches on that one itself. For the program the plan was made of only.
    Engine::StartCheck startCheck() const;
};

// The plan of `program` on `model` for a run started at `start`: one dry run, and a second only
// for a start point that dry run does not show reached, to tell why. Keeps no rows nor commands,
// so that long programs take little memory.
RunPlan planRun(const std::string& program, const GeneratorModel& model, const StartPoint& start);
