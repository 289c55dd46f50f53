#include "display/OffsetText.h"

#include <cstdio>

std::string offsetValueText(std::uint8_t byte, std::optional<double> percent) {
    char text[48];
    if (percent)
        std::snprintf(text, sizeof text, "%g%% (byte %u)", *percent, static_cast<unsigned>(byte));
    else
        std::snprintf(text, sizeof text, "byte %u", static_cast<unsigned>(byte));
    return text;
}
