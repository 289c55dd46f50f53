#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The offset as the generator received it, after the percentage it was asked as:
// "50% (byte 63)", or "byte 100" when it was given as a byte.
std::string offsetValueText(std::uint8_t byte, std::optional<double> percent);
