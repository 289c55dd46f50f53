#include "generator/Identification.h"

#include <cstring>

namespace identification {

namespace {

constexpr char kTag[] = "KMT 00";
constexpr std::size_t kTagSize = sizeof kTag - 1;
constexpr std::size_t kModelAt = 6;
constexpr std::size_t kCrystalAt = 8;
constexpr std::size_t kClockAt = 10;

int digit(std::uint8_t byte) {
    return byte - '0';
}

// The name a reply gives: its model's, or for another model digit one after the crystal.
std::string nameOf(int model, int crystal) {
    if (const char* name = GeneratorModel::modelName(model)) return name;
    if (crystal == 0) return GeneratorModel::modelName(1);
    if (crystal == 1) return "R2-B/C";
    return GeneratorModel::kNoDevice;
}

}  // namespace

Reply parseReply(const std::uint8_t* bytes, std::size_t size) {
    Reply reply;
    if (bytes == nullptr || size < kReplySize) return reply;
    if (std::memcmp(bytes, kTag, kTagSize) != 0) {
        reply.verdict = Reply::Verdict::wrongTag;
        return reply;
    }
    reply.verdict = Reply::Verdict::good;
    reply.version = digit(bytes[kModelAt]);
    const int model = reply.version >= 1 && reply.version <= 4 ? reply.version : 4;
    reply.model = GeneratorModel{model, digit(bytes[kCrystalAt]), digit(bytes[kClockAt])};
    reply.name = nameOf(reply.version, reply.model.crystal);
    return reply;
}

}  // namespace identification
