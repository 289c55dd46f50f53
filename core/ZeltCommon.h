#pragma once
// Byte types shared by the serial link, the engine and the Palm writer.
#include <cstdint>

typedef std::uint8_t u8;
typedef std::uint16_t u16;
