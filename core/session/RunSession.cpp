#include "session/RunSession.h"

#include <memory>
#include <system_error>

#include "engine/Engine.h"
#include "generator/LinkPort.h"
#include "timeline/LoopWithoutTime.h"

SessionOutcome RunSession::prepare(const SessionStart& start) {
    join();
    request = start;
    stopping = false;
    return steps();
}

bool RunSession::prepareAsync(const SessionStart& start, Done done) {
    join();
    request = start;
    stopping = false;
    working = true;
    try {
        worker = std::thread([this, done = std::move(done)] {
            const SessionOutcome outcome = steps();
            done(outcome);
            working = false;
        });
    } catch (const std::system_error&) {
        working = false;
        return false;
    }
    return true;
}

void RunSession::join() {
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
}

SessionOutcome RunSession::steps() {
    SessionOutcome outcome;
    plan.reset();
    const auto notReached = [&](const GeneratorModel& model) {
        plan = outcome.plan = planRun(request.program, model, request.start);
        outcome.reason = plan->startNotReached;
        if (!outcome.reason.empty()) outcome.kind = SessionOutcome::Kind::startNotReached;
        return !outcome.reason.empty();
    };
    // A start that cannot be reached on the model known already spares the wait for a reply.
    if (request.knownModel && notReached(*request.knownModel)) return outcome;
    LinkPort port(link);
    outcome.answered = port.identifyOnce(&outcome.model);
    outcome.name = port.modelName();
    if (stopping) {
        outcome.kind = SessionOutcome::Kind::stopped;
    } else if (!outcome.answered) {
        outcome.kind = SessionOutcome::Kind::noGenerator;
        outcome.reason = port.failureText();
    } else if (!request.knownModel) {
        notReached(outcome.model);
    }
    return outcome;
}

bool RunSession::launch(RunControls& controls, RunEvents& events) {
    auto port = std::make_unique<LinkPort>(link);
    auto engine = std::make_unique<Engine>(*port, request.program, events);
    // Without a plan, or on another model than the planned one, the check searches for itself.
    engine->setStartCheck(plan ? plan->startCheck() : Engine::StartCheck(checkBeforeRun));
    engine->setRequireGenerator(request.requireGenerator);
    engine->setStartPoint(request.start);
    return controls.launch(std::move(port), std::move(engine));
}
