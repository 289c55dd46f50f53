/*
 * Takes one run from identifying the generator through the check and the play to its end. The
 * state the check carries goes into the player, and the player's times and outcome come back as
 * what the end tells. The branches of run() all meet in finish(), which closes the port and clears
 * the running flag before the end is told.
 */
#include "engine/Engine.h"

#include <mutex>

#include "engine/Check.h"
#include "engine/Player.h"
#include "language/Parse.h"

Engine::Engine(GeneratorPort& port, std::string text, RunEvents& events, Clock& clock)
    : port(port), text(std::move(text)), events(events), clock(clock) {}

CheckResult Engine::checkPassOnly(const Program& program, const std::string& /*text*/,
                                  const GeneratorModel& model, RunEvents* events) {
    return checkProgram(program, model, events);
}

void Engine::run() {
    // Asked twice: after its reset the generator may answer only to the second request.
    port.identify(nullptr);
    events.displayCleared();
    GeneratorModel model;
    const bool identified = port.identify(&model);
    events.runStarted({port.portName(), port.modelName(), identified});
    if (!identified && requireGenerator) {
        // The owner found it before the run: it went away since, while the start point was
        // sought or just before, and that is a generator lost as during the run.
        unidentified = true;
        reason = EndReason::generatorLost;
        reportGeneratorFault(true, nullptr, 0);
    } else {
        const Program program = parseProgram(text);
        const CheckResult check = startCheck(program, text, model, &events);
        estimate = check.estimateMs;
        estimateValid = check.hasEstimate;
        if (!check.passed) {
            // checkProgram() has already told its fault through `events`, so only the reason is
            // set here.
            reason = EndReason::fault;
        } else {
            Player player(program, model, port, clock, playControls, events);
            player.startAt(startPoint);
            player.startState(check.carried);
            const bool played = player.play();
            startReached = player.reachedStart();
            // The times are read before restingState(), so the end tells where the play itself
            // stopped.
            endProgramMs = player.state().programMs;
            endLineUs = player.state().lineUs;
            player.restingState();
            // Asked before `played`: play() also returns false when a send to the generator fails,
            // and the other order would end such a run as a fault of the program.
            if (player.generatorLost()) {
                reason = EndReason::generatorLost;
                reportGeneratorFault(true, &program, player.lostAtLine());
            } else if (!played) {
                reason = EndReason::fault;
            } else if (playControls.stopped()) {
                reason = playControls.stopReason();
            }
        }
    }
    finish();
}

void Engine::reportGeneratorFault(bool duringRun, const Program* program, std::uint32_t line) {
    RunFault fault;
    fault.generator = true;
    fault.text = port.failureText();
    fault.report = "ERROR: " + fault.text;
    if (duringRun && program != nullptr && line < program->lineCount()) {
        fault.line = line + 1;
        fault.report +=
            "\nwhile playing line " + std::to_string(line + 1) + ":\n   " + program->lineText(line);
    }
    events.fault(fault);
    events.generatorFault(duringRun);
}

void Engine::finish() {
    // Comes after `reason` was taken: this call turns a stopReason() of finished into stopped,
    // while the end told below uses the engine's own copy.
    playControls.stop();
    port.close();
    if (running != nullptr) {
        // The lock is let go before ended() is called, so a listener may take it there.
        std::lock_guard<std::mutex> guard(running->lock);
        running->running = false;
    }
    events.ended({reason, endProgramMs, endLineUs});
}
