#include "RunTexts.h"

#include <cstdio>

#include "GeneratorMessages.h"

std::string offsetLabelText(std::uint8_t byte, std::optional<double> percent) {
    char text[64];
    if (percent)
        std::snprintf(text, sizeof text, "Offset          : %g%% (byte %u)", *percent,
                      static_cast<unsigned>(byte));
    else
        std::snprintf(text, sizeof text, "Offset          : byte %u", static_cast<unsigned>(byte));
    return text;
}

std::string runEndText(EndReason reason, std::uint32_t faultLine) {
    switch (reason) {
        case EndReason::finished:
            return "finished";
        case EndReason::stopped:
        case EndReason::signal:
            return "stopped";
        case EndReason::generatorLost:
            return "generator lost";
        case EndReason::fault:
            return faultLine == 0 ? "fault" : "fault in line " + std::to_string(faultLine);
    }
    return "stopped";
}

std::string linkStatusText(const LinkState& link) {
    const std::string port = link.port.empty() ? std::string("no port") : link.port;
    if (link.model) return port + ": " + *link.model;
    if (link.playing) return port + ": not connected: playing without a generator";
    if (link.asked) return port + ": no generator answered";
    return port;
}

std::string communicationErrorBoxText(const std::string& failure) {
    std::string text = communicationErrorText;
    if (!failure.empty()) text += "\n" + failure;
    return text;
}
