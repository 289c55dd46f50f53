#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "clock/Clock.h"
#include "generator/GeneratorPort.h"
#include "generator/GeneratorSettings.h"

// A generator that only records: it answers the identification as the given model, keeps the
// settings its commands leave in force and, while a log is on, the commands with the clock's
// time of each. Every command is taken. Used on one thread, the player's.
class RecordingPort : public GeneratorPort {
  public:
    RecordingPort(const GeneratorModel& model, Clock& clock) : generator(model), clock(clock) {}

    bool identify(GeneratorModel* model) override;
    bool send(const GeneratorCommand& command) override;
    void discardQueued() override {}  // every command is taken at once
    bool lineAlive() override { return true; }
    void close() override {}
    std::string failureText() const override { return {}; }
    std::string portName() const override { return "dry run"; }
    std::string modelName() const override { return generator.name(); }

    const GeneratorModel& model() const { return generator; }
    const GeneratorSettings& settings() const { return current; }

    // Keeps the commands from now on, the first `limit` of them; the rest are only counted.
    void startLog(std::size_t limit);
    void stopLog() { logging = false; }
    const std::vector<RecordedCommand>& log() const { return commands; }
    std::uint64_t loggedCount() const { return logged; }

  private:
    GeneratorModel generator;
    Clock& clock;
    GeneratorSettings current;
    bool logging = false;
    std::size_t logLimit = 0;
    std::uint64_t logged = 0;
    std::vector<RecordedCommand> commands;
};
