#include "RecordingLink.h"

#include <algorithm>
#include <cstring>

RecordingLink::RecordingLink(const GeneratorModel& model, Clock& inClock)
    : generator(model), clock(inClock) {
    setTraceStream(nullptr);
    setPort("dry run");
}

RecordingLink::~RecordingLink() {
    // The base destructor closes a real port; there is none.
    open = false;
}

void RecordingLink::openPort(int) {
    open = true;
    error = 0;
    reply.clear();
}

void RecordingLink::close() {
    open = false;
}

int RecordingLink::writeDevice(u8* buf, int bufLen) {
    if (buf != nullptr && bufLen > 0) decode(buf, static_cast<std::size_t>(bufLen));
    return 0;
}

int RecordingLink::readDevice(u8* rsp, int len, unsigned) {
    if (!open || rsp == nullptr || len <= 0) return 0;
    const std::size_t count = std::min(reply.size(), static_cast<std::size_t>(len));
    std::memcpy(rsp, reply.data(), count);
    reply.erase(0, count);
    return static_cast<int>(count);
}

void RecordingLink::startLog(std::size_t limit) {
    logging = true;
    logLimit = limit;
    logged = 0;
    commands.clear();
    commands.reserve(std::min<std::size_t>(limit, 4096));
}

void RecordingLink::stopLog() {
    logging = false;
}

std::size_t RecordingLink::lengthOf(std::uint8_t letter) const {
    switch (letter) {
        case 'N':
            return generator.wideWordA() ? 5 : 4;
        case 'n':
            return 4;
        case 'C':
        case 'c':
        case 'w':
        case 'O':
            return 2;
        default:
            return 1;  // 'x', the bytes of the reset frame, or a stray byte
    }
}

void RecordingLink::decode(const std::uint8_t* data, std::size_t size) {
    // The engine writes whole commands; a command split over writes waits in `partial`.
    while (size > 0) {
        const std::uint8_t first = partial.empty() ? data[0] : partial[0];
        const std::size_t need = lengthOf(first) - partial.size();
        const std::size_t take = std::min(need, size);
        partial.insert(partial.end(), data, data + take);
        data += take;
        size -= take;
        if (take < need) return;

        std::uint32_t value = 0;
        for (std::size_t i = 1; i < partial.size(); ++i) value = value << 8 | partial[i];
        switch (first) {
            case 0x00:
                break;  // the ten zeros before the reset frame's 't'
            case 't':
                apply('R', 0);
                break;
            case 'x':
                reply = generator.reply();
                apply('x', 0);
                break;
            case 'N':
            case 'n':
            case 'C':
            case 'c':
            case 'w':
            case 'O':
                apply(static_cast<char>(first), value);
                break;
            default:
                apply('?', first);
        }
        partial.clear();
    }
}

void RecordingLink::apply(char letter, std::uint32_t value) {
    switch (letter) {
        case 'N':
            current.wordA = value;
            break;
        case 'n':
            current.wordB = value;
            break;
        case 'C':
            current.dutyA = static_cast<std::uint8_t>(value);
            break;
        case 'c':
            current.dutyB = static_cast<std::uint8_t>(value);
            break;
        case 'w':
            current.wave = static_cast<std::uint8_t>(value);
            break;
        case 'O':
            current.offset = static_cast<std::uint8_t>(value);
            break;
        default:
            break;
    }
    if (!logging) return;
    ++logged;
    if (commands.size() < logLimit) commands.push_back({clock.nowUs(), letter, value});
}
