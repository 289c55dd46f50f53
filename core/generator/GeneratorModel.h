#pragma once
#include <cstdint>
#include <string>

// A generator as its identification reply describes it: the model digit 1..4, the channel A
// crystal code 0..2 and the channel B clock code 0..2 (the codes zelt-sim takes). Holds what
// follows from them: tuning factors, frequency limits, the model's name, and the way back from
// the bytes the generator receives to hertz and percent.
struct GeneratorModel {
    // The name where no generator answered.
    static constexpr const char* kNoDevice = "no device";

    int model = 4;
    int crystal = 2;
    int clock = 2;

    // What the engine assumes when no generator answers: channel A up to 72 MHz, the widest.
    static GeneratorModel widest() { return GeneratorModel{}; }
    // Codes in their ranges. Out of range, the values below follow the engine: a crystal or
    // clock code picks the last entry, an unknown model is taken for an R2-D.
    bool valid() const;

    const char* name() const;  // "R2-A" .. "R2-D"; "no device" when not valid()
    // The name of a model digit 1..4; null for any other.
    static const char* modelName(int model);
    bool wideWordA() const;  // 32-bit channel A tuning word
    double factorA() const;  // channel A tuning units per hertz
    double factorB() const;
    double limitA() const;  // highest frequency the engine accepts, in hertz
    double limitB() const;
    // The 11-byte identification reply.
    std::string reply() const;

    // The roundest frequency whose tuning word is `word`: 1000 Hz sent reads 1000, not
    // 999.99998. 0 for the word 0.
    double hzA(std::uint32_t word) const;
    double hzB(std::uint32_t word) const;
    // The frequency a tuning word plays, unrounded: 1000 Hz sent on channel B of an 800 kHz
    // clock plays 1000.0229 Hz.
    double playedHzA(std::uint32_t word) const;
    double playedHzB(std::uint32_t word) const;
    // Duty in percent that a duty byte stands for; -1 for the byte that holds a channel
    // steady (channel A's 0xFF on models 1 to 3).
    double dutyPercentA(std::uint8_t value) const;
    static double dutyPercentB(std::uint8_t value);

    // The same generator: the same codes.
    bool operator==(const GeneratorModel& other) const {
        return model == other.model && crystal == other.crystal && clock == other.clock;
    }
    bool operator!=(const GeneratorModel& other) const { return !(*this == other); }
};
