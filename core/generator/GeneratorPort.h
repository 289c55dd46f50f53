#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "generator/GeneratorModel.h"
#include "generator/GeneratorProtocol.h"

// Where the player sends its commands: a generator on a serial line, or one that only records.
// Used by one thread at a time.
class GeneratorPort {
  public:
    virtual ~GeneratorPort() = default;
    // The identification a run makes: the reset frame, then up to three identification requests.
    // True when one was answered; `*model` gets the generator's model, or the widest one (which
    // is also what is assumed when nothing answered).
    virtual bool identify(GeneratorModel* model) = 0;
    // False when the line was lost while sending (it is closed then, and stays so). A port that
    // is not open takes every command and sends nothing.
    virtual bool send(const GeneratorCommand& command) = 0;
    // How long before the line is free a command may be handed over: the port holds it until
    // then. 0 for a port that holds the sender instead.
    virtual std::int64_t queuesAheadNs() const { return 0; }
    // How long the line is still busy with the commands handed over; nothing when the port
    // cannot tell, and the player's own schedule says where the line is.
    virtual std::optional<std::int64_t> lineBusyForNs() const { return std::nullopt; }
    // Drops the commands handed over that the line has not carried yet, so that the next ones
    // reach the generator at once; a port that holds no queue has nothing to drop.
    virtual void discardQueued() = 0;
    // False when an open line hung up; never waits.
    virtual bool lineAlive() = 0;
    virtual void close() = 0;
    // Why the last use of the port failed, naming the port; empty when nothing failed.
    virtual std::string failureText() const = 0;
    // The port's name and the model's name as the identification left them.
    virtual std::string portName() const = 0;
    virtual std::string modelName() const = 0;
};
