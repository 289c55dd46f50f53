#pragma once
#include <cstdint>

// What a generator was told last: the settings its commands leave in force.
struct GeneratorSettings {
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::uint8_t dutyA = 0;
    std::uint8_t dutyB = 0;
    std::uint8_t wave = 1;
    std::uint8_t offset = 0;
};

// One command as a generator that records keeps it. letter: 'N', 'n', 'C', 'c', 'w', 'O', 'x',
// 'R' for the reset frame. value: the tuning word or the payload byte.
struct RecordedCommand {
    std::int64_t atUs;
    char letter;
    std::uint32_t value;
};
