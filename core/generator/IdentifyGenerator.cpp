#include "generator/IdentifyGenerator.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "generator/GeneratorProtocol.h"
#include "generator/Identification.h"

namespace {

// A reply as text for a message: printable bytes as they are, others in hex.
std::string replyText(const u8* reply, int size) {
    std::string text;
    char hex[8];
    for (int i = 0; i < size; ++i) {
        if (reply[i] >= 0x20 && reply[i] < 0x7F && reply[i] != '\\') {
            text += static_cast<char>(reply[i]);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", reply[i]);
            text += hex;
        }
    }
    return text;
}

// The reason's tail for a short reply: nothing for silence, else what did come back.
std::string shortReplyText(const u8* reply, int got) {
    if (got <= 0) return "";
    return " (only " + std::to_string(got) + " of " + std::to_string(identification::kReplySize) +
           " bytes: \"" + replyText(reply, got) + "\")";
}

std::optional<IdentifiedGenerator> failWith(DevIO& link, DevIO::Failure kind, int code,
                                            const std::string& detail = {}) {
    link.noteFailure(kind, code, detail);
    link.close();
    return std::nullopt;
}

}  // namespace

void sendResetFrame(DevIO& link) {
    // The frame's bytes do not depend on the model.
    std::vector<std::uint8_t> frame =
        protocol::encode(GeneratorCommand{GeneratorCommand::Kind::reset}, GeneratorModel::widest());
    link.writeDevice(frame.data(), static_cast<int>(frame.size()));
}

std::optional<IdentifiedGenerator> identifyOn(DevIO& link) {
    link.close();
    link.openPort();
    if (!link.isOpen()) return std::nullopt;
    sendResetFrame(link);
    if (!link.isOpen()) return std::nullopt;  // the reset frame's write failed and says why
    u8 request = identification::kRequest;
    if (link.writeDevice(&request, 1) != 0) {
        link.close();
        return std::nullopt;
    }
    link.traceLine("sent x ok");
    constexpr int kSize = static_cast<int>(identification::kReplySize);
    u8 reply[kSize] = {};
    const int got = link.readDevice(reply, kSize, identification::kReplyWaitMs);
    if (got < kSize && link.lastReadInterrupted())
        return failWith(link, DevIO::Failure::interrupted, 0);
    if (got < kSize)
        return failWith(link, DevIO::Failure::noAnswer, got, shortReplyText(reply, got));
    link.traceLine("read 11 ok");
    const identification::Reply parsed = identification::parseReply(reply, kSize);
    if (!parsed.good()) return failWith(link, DevIO::Failure::wrongReply, 0, replyText(reply, got));
    link.traceLine("KMT ok");
    return IdentifiedGenerator{parsed.model, parsed.version, parsed.name};
}
