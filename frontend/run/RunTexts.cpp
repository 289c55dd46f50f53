/*
 * Composes the texts for the Offset label, the status bar, a run's ending and the message boxes.
 * The functions keep no state; each text depends on the arguments and fixed wording alone.
 */
#include "run/RunTexts.h"

#include <cstdio>

#include "display/OffsetText.h"
#include "generator/GeneratorMessages.h"
#include "timeline/StartReach.h"

std::string offsetLabelText(std::uint8_t byte, std::optional<double> percent) {
    return "Offset          : " + offsetValueText(byte, percent);
}

std::string runEndText(EndReason reason, std::uint32_t faultLine) {
    switch (reason) {
        case EndReason::signal:
            return "stopped";  // as Stop does
        case EndReason::fault:
            return faultLine == 0 ? "fault" : "fault in line " + std::to_string(faultLine);
        // The remaining reasons take their wording from endReasonName().
        default:
            return endReasonName(reason);
    }
}

std::string linkStatusText(const LinkState& link) {
    const std::string port = link.port.empty() ? std::string("no port") : link.port;
    // The first match wins, so the order matters: a lost link still has its model set, yet must
    // say "generator lost". "Playing without a generator" shows only when no model is known.
    if (link.lost) return port + ": generator lost";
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

const char* const runFromHereCaption = "Run from here";

std::string startNotReachedText(const StartPoint& start, const std::string& reason) {
    // A line's text is the bare number, so "line " is put before it; other kinds of start point
    // stand as they are.
    const std::string where = start.kind == StartPoint::Kind::line ? "line " + startPointText(start)
                                                                   : startPointText(start);
    return "Cannot run from " + where + ": " + reason;
}
