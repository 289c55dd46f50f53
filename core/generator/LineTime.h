#pragma once
#include <cstddef>
#include <cstdint>

#include "generator/GeneratorModel.h"
#include "generator/GeneratorProtocol.h"
#include "serial/LineSpeed.h"

// How long a command occupies the generator's line, at the line's speed (LineSpeed.h).
namespace line {

// The bytes a command takes on the wire for a model (the reset frame is eleven).
std::size_t commandBytes(GeneratorCommand::Kind kind, const GeneratorModel& model);
inline std::int64_t commandNs(GeneratorCommand::Kind kind, const GeneratorModel& model) {
    return static_cast<std::int64_t>(commandBytes(kind, model)) * kByteNs;
}

}  // namespace line
