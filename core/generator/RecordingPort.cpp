#include "generator/RecordingPort.h"

#include <algorithm>

bool RecordingPort::identify(GeneratorModel* model) {
    if (model != nullptr) *model = generator;
    return true;
}

bool RecordingPort::send(const GeneratorCommand& command) {
    using Kind = GeneratorCommand::Kind;
    const auto byte = static_cast<std::uint8_t>(command.value);
    switch (command.kind) {
        case Kind::frequencyA:
            current.wordA = command.value;
            break;
        case Kind::frequencyB:
            current.wordB = command.value;
            break;
        case Kind::dutyA:
            current.dutyA = byte;
            break;
        case Kind::dutyB:
            current.dutyB = byte;
            break;
        case Kind::wave:
            current.wave = byte;
            break;
        case Kind::offset:
            current.offset = byte;
            break;
        case Kind::reset:
        case Kind::identify:
            break;
    }
    if (!logging) return true;
    ++logged;
    const bool payloadIsByte = command.kind != Kind::frequencyA && command.kind != Kind::frequencyB;
    if (commands.size() < logLimit)
        commands.push_back({clock.nowUs(), command.letter(), payloadIsByte ? byte : command.value});
    return true;
}

void RecordingPort::startLog(std::size_t limit) {
    logging = true;
    logLimit = limit;
    logged = 0;
    commands.clear();
    commands.reserve(std::min<std::size_t>(limit, 4096));
}
