#include "generator/GeneratorModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCrystals[] = {5000000.0, 50000000.0, 180000000.0};
constexpr double kClocks[] = {800000.0, 1600000.0, 16000000.0 / 11.0};
constexpr double kFullScaleNarrowA = 536870912.0;  // 2^29
constexpr double kFullScaleWideA = 4294967296.0;   // 2^32
constexpr double kFullScaleB = 16777216.0;         // 2^24
constexpr double kWideLimitA = 72000000.0;
constexpr double kLimitB = 50000.0;
constexpr int kMostDecimals = 6;

// The engine's rounding: the word of f is f times the factor, plus a half, cut.
std::uint64_t wordOf(double hz, double factor) {
    const double word = hz * factor + 0.5;
    return word > 0.0 ? static_cast<std::uint64_t>(word) : 0;
}

double roundestHz(std::uint32_t word, double factor) {
    if (word == 0) return 0.0;
    const double exact = word / factor;
    double scale = 1.0;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals, scale *= 10.0) {
        const double candidate = std::round(exact * scale) / scale;
        if (wordOf(candidate, factor) == word) return candidate;
    }
    return exact;
}

// Codes outside their range pick the last entry, as the engine does with an odd reply.
int tableIndex(int code) {
    return code >= 0 && code <= 2 ? code : 2;
}

}  // namespace

bool GeneratorModel::wideWordA() const {
    return model < 1 || model >= 4;  // an unknown model digit is taken for an R2-D
}

bool GeneratorModel::valid() const {
    return model >= 1 && model <= 4 && crystal >= 0 && crystal <= 2 && clock >= 0 && clock <= 2;
}

const char* GeneratorModel::modelName(int model) {
    static const char* const names[] = {"R2-A", "R2-B", "R2-C", "R2-D"};
    return model >= 1 && model <= 4 ? names[model - 1] : nullptr;
}

const char* GeneratorModel::name() const {
    return valid() ? modelName(model) : kNoDevice;
}

double GeneratorModel::factorA() const {
    return (wideWordA() ? kFullScaleWideA : kFullScaleNarrowA) / kCrystals[tableIndex(crystal)];
}

double GeneratorModel::factorB() const {
    return kFullScaleB / kClocks[tableIndex(clock)];
}

double GeneratorModel::limitA() const {
    // Models 1 to 3: the frequency of the word 2^24, one more than 24 bits hold.
    return wideWordA() ? kWideLimitA
                       : kCrystals[tableIndex(crystal)] / kFullScaleNarrowA * 16777216.0;
}

double GeneratorModel::limitB() const {
    return kLimitB;
}

std::string GeneratorModel::reply() const {
    std::string text = "KMT 00";
    text += static_cast<char>('0' + model);
    text += ' ';
    text += static_cast<char>('0' + crystal);
    text += ' ';
    text += static_cast<char>('0' + clock);
    return text;
}

double GeneratorModel::hzA(std::uint32_t word) const {
    return roundestHz(word, factorA());
}

double GeneratorModel::hzB(std::uint32_t word) const {
    return roundestHz(word, factorB());
}

double GeneratorModel::playedHzA(std::uint32_t word) const {
    return word / factorA();
}

double GeneratorModel::playedHzB(std::uint32_t word) const {
    return word / factorB();
}

double GeneratorModel::dutyPercentA(std::uint8_t value) const {
    if (!wideWordA()) return value == 0xFF ? -1.0 : value * 100.0 / 32.0;
    if (value == 64) return 50.0;  // the engine's own byte for exactly 50 percent
    // A sine cut at the threshold level the byte gives spends this share of its period above it
    // (the engine takes 0.3 percent of the level off when it converts a duty).
    const double cosine = std::clamp((value / 127.0 + 0.003 - 0.5) / 0.5, -1.0, 1.0);
    return std::round(std::acos(cosine) / std::acos(-1.0) * 1000.0) / 10.0;
}

double GeneratorModel::dutyPercentB(std::uint8_t value) {
    return std::round(value * 1000.0 / 255.0) / 10.0;
}
