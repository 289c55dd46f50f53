#include "generator/GeneratorProtocol.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr std::uint64_t kMaxWord24 = 0xFFFFFF;
constexpr std::uint64_t kMaxWord32 = 0xFFFFFFFF;

// Rounded tuning word; a negative frequency gives 0 rather than a wrapped word.
std::uint64_t tuningWord(double freq, double unitsPerHz) {
    const double word = freq * unitsPerHz + 0.5;
    if (!(word > 0.0)) return 0;
    if (word >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(word);
}

// Low 8 bits of the value cut toward zero.
std::uint8_t lowByte(double value) {
    if (!(value > -9.0e18 && value < 9.0e18)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value) & 0xFF);
}

// cos(pi * i / 127): the level at which a sine spends the share i/127 of its period above it.
const double* cosineTable() {
    static const double* const table = [] {
        static double values[128];
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 128; ++i) values[i] = std::cos(pi * i / 127.0);
        return values;
    }();
    return table;
}

void putBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

char GeneratorCommand::letter() const {
    switch (kind) {
        case Kind::reset:
            return 'R';
        case Kind::identify:
            return 'x';
        case Kind::frequencyA:
            return 'N';
        case Kind::frequencyB:
            return 'n';
        case Kind::dutyA:
            return 'C';
        case Kind::dutyB:
            return 'c';
        case Kind::wave:
            return 'w';
        case Kind::offset:
            return 'O';
    }
    return '?';
}

namespace protocol {

std::vector<std::uint8_t> encode(const GeneratorCommand& command, const GeneratorModel& model) {
    using Kind = GeneratorCommand::Kind;
    std::vector<std::uint8_t> bytes;
    switch (command.kind) {
        case Kind::reset:
            bytes.assign(10, 0x00);
            bytes.push_back('t');
            return bytes;
        case Kind::identify:
            return {'x'};
        case Kind::frequencyA:
            bytes.push_back('N');
            putBigEndian(bytes, command.value, model.wideWordA() ? 4 : 3);
            return bytes;
        case Kind::frequencyB:
            bytes.push_back('n');
            putBigEndian(bytes, command.value, 3);
            return bytes;
        case Kind::dutyA:
        case Kind::dutyB:
        case Kind::wave:
        case Kind::offset:
            return {static_cast<std::uint8_t>(command.letter()),
                    static_cast<std::uint8_t>(command.value)};
    }
    return bytes;
}

std::uint32_t wordA(double hz, const GeneratorModel& model) {
    const std::uint64_t n = tuningWord(hz, model.factorA());
    return static_cast<std::uint32_t>(std::min(n, model.wideWordA() ? kMaxWord32 : kMaxWord24));
}

std::uint32_t wordB(double hz, const GeneratorModel& model) {
    return static_cast<std::uint32_t>(std::min(tuningWord(hz, model.factorB()), kMaxWord24));
}

std::uint8_t dutyByteB(double percent, double* kept) {
    double d = percent;
    if (d <= 0.0) d = 0.39;
    if (d >= 100.0) d = 99.6;
    if (kept != nullptr) *kept = d;
    return lowByte(d * 255.0 / 100.0 + 0.5);
}

std::uint8_t dutyByteA(double value, bool convert, const GeneratorModel& model) {
    if (!model.wideWordA()) {
        if (convert) value = std::clamp(value, 3.125, 96.875);
        return lowByte(value * 32.0 / 100.0 + 0.5);
    }
    if (!convert) return lowByte(value);
    if (value == 50.0) return 64;
    // The threshold at which a sine spends the wanted fraction of its period above it.
    const double fraction = std::clamp(value / 100.0, 0.1, 0.9);
    const int index = static_cast<int>(127.0 * fraction + 0.5);
    const double level = std::clamp(0.5 * cosineTable()[index] + 0.5 - 0.003, 0.0, 127.0 / 128.0);
    return lowByte(127.0 * level + 0.5);
}

std::uint8_t offsetByte(double value, bool adjust) {
    if (!adjust) return lowByte(value);
    if (value == 0.0) return 127;
    if (value == 100.0) return 0;
    if (value == 50.0) return 63;
    return lowByte((1.0 - value / 100.0) * 127.0 + 0.5);
}

}  // namespace protocol
