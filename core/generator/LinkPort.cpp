#include "generator/LinkPort.h"

namespace {
constexpr int kIdentifyAttempts = 3;
}  // namespace

bool LinkPort::identify(GeneratorModel* model) {
    const bool wasOpen = link.open;
    link.reset();
    // Asking again is for a generator that did not answer; a line that failed or stalled under
    // a write stays lost, and each attempt would only wait out a stall of its own.
    lineLost = lineLost || (wasOpen && link.lostInUse());
    bool identified = false;
    for (int attempt = 0; attempt < kIdentifyAttempts && !identified && !lineLost; ++attempt) {
        identified = link.readID();
        lineLost = !identified && link.lostInUse();
    }
    // A failed exchange leaves the link's codes at those of the widest model.
    current = GeneratorModel{link.device, link.X, link.x};
    if (model != nullptr) *model = current;
    return identified;
}

bool LinkPort::identifyOnce(GeneratorModel* model) {
    const bool identified = link.readID();
    current = GeneratorModel{link.device, link.X, link.x};
    if (model != nullptr) *model = current;
    return identified;
}

bool LinkPort::send(const GeneratorCommand& command) {
    if (command.kind == GeneratorCommand::Kind::reset) {
        const bool wasOpen = link.open;
        link.reset();
        return !wasOpen || link.open;
    }
    std::vector<std::uint8_t> bytes = protocol::encode(command, current);
    return link.writeDevice(bytes.data(), static_cast<int>(bytes.size())) == 0;
}
