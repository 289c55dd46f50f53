#include "generator/LinkPort.h"

namespace {
constexpr int kIdentifyAttempts = 3;
}  // namespace

bool LinkPort::identify(GeneratorModel* model) {
    const bool wasOpen = link.isOpen();
    sendResetFrame(link);
    // Asking again is for a generator that did not answer; a line that failed or stalled under
    // a write stays lost, and each attempt would only wait out a stall of its own.
    lineLost = lineLost || (wasOpen && link.lostInUse());
    std::optional<IdentifiedGenerator> identified;
    for (int attempt = 0; attempt < kIdentifyAttempts && !identified && !lineLost; ++attempt) {
        identified = identifyOn(link);
        lineLost = !identified && link.lostInUse();
    }
    // Nothing answered: the widest model is assumed.
    current = identified ? identified->model : GeneratorModel::widest();
    currentName = identified ? identified->name : GeneratorModel::kNoDevice;
    if (model != nullptr) *model = current;
    return identified.has_value();
}

bool LinkPort::identifyOnce(GeneratorModel* model) {
    const std::optional<IdentifiedGenerator> identified = identifyOn(link);
    current = identified ? identified->model : GeneratorModel::widest();
    currentName = identified ? identified->name : GeneratorModel::kNoDevice;
    if (model != nullptr) *model = current;
    return identified.has_value();
}

bool LinkPort::send(const GeneratorCommand& command) {
    if (command.kind == GeneratorCommand::Kind::reset) {
        const bool wasOpen = link.isOpen();
        sendResetFrame(link);
        return !wasOpen || link.isOpen();
    }
    std::vector<std::uint8_t> bytes = protocol::encode(command, current);
    return link.writeDevice(bytes.data(), static_cast<int>(bytes.size())) == 0;
}
