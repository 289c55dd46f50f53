#pragma once
#include <cstdint>
#include <vector>

#include "generator/GeneratorModel.h"

// The generator's commands as values, and the one place that turns them into bytes and turns
// hertz and percent into the payloads a model takes. A command is one letter and a fixed-size
// big-endian payload; nothing is acknowledged except the identification request.
struct GeneratorCommand {
    enum class Kind : std::uint8_t {
        reset,       // ten 0x00 then 't'
        identify,    // 'x'; the generator answers with 11 bytes
        frequencyA,  // 'N': a 24-bit word, 32-bit on a wide model
        frequencyB,  // 'n': a 24-bit word
        dutyA,       // 'C'
        dutyB,       // 'c'
        wave,        // 'w': 0 sine, 1 square
        offset,      // 'O'
    };
    Kind kind;
    std::uint32_t value = 0;

    // 'R' stands for the reset frame.
    char letter() const;
    bool operator==(const GeneratorCommand& other) const {
        return kind == other.kind && value == other.value;
    }
};

namespace protocol {

// Channel A held high on a wide model: duty byte 0 with this word, 0.3 of the full scale.
constexpr std::uint32_t heldHighWordA = 0x4CCCCCCD;
// Channel A held high on models 1 to 3: word 0 with this duty byte.
constexpr std::uint8_t heldHighDutyA = 0xFF;
// Channel B held high and low: its duty byte, with word 0.
constexpr std::uint8_t heldHighDutyB = 1;
constexpr std::uint8_t heldLowDutyB = 0;

std::vector<std::uint8_t> encode(const GeneratorCommand& command, const GeneratorModel& model);

// The rounded tuning word of a frequency; a word too wide for the payload is sent as the highest
// the payload holds, a negative frequency as 0.
std::uint32_t wordA(double hz, const GeneratorModel& model);
std::uint32_t wordB(double hz, const GeneratorModel& model);
// Channel B's duty byte of a percentage, kept from 0.39 to 99.6 percent; `*kept` gets the
// percentage after that.
std::uint8_t dutyByteB(double percent, double* kept);
// Channel A's duty byte. `convert` for a percentage (models 1 to 3: 5 bits, kept from 3.125 to
// 96.875; a wide model: a threshold on a sine); without it the value is the raw byte (5-bit
// linear scale on models 1 to 3).
std::uint8_t dutyByteA(double value, bool convert, const GeneratorModel& model);
// The offset byte: `adjust` for a percentage (100 is the byte 0), else the raw value.
std::uint8_t offsetByte(double value, bool adjust);

}  // namespace protocol
