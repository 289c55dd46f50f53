#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/RunEvents.h"
#include "engine/StartPoint.h"

// The texts with which the window tells how a run stands, beyond the generator's labels.

// The Offset label: its caption, then the byte the generator received, after the percentage
// it was asked as, e.g. "Offset          : 50% (byte 63)" or "Offset          : byte 100".
std::string offsetLabelText(std::uint8_t byte, std::optional<double> percent);

// How a run ended: "finished", "stopped", "generator lost", "fault in line N" ("fault" when the
// fault names no line). A signal stops the window's run as Stop does.
std::string runEndText(EndReason reason, std::uint32_t faultLine);

// The link in the status bar: the port and the model that answered it.
struct LinkState {
    std::string port;
    std::optional<std::string> model;  // none: nobody has answered (yet)
    bool asked = false;                // an identification has been made
    bool playing = false;              // a run is under way
    bool lost = false;                 // the last run lost the generator; until it answers again
};
std::string linkStatusText(const LinkState& link);

// The box when the generator does not answer at Run: its fixed text, then the port and the
// system's reason (`failure`, e.g. "/dev/ttyS0: no answer").
std::string communicationErrorBoxText(const std::string& failure);

// The box when a run from a point would never get there: "Cannot run from line 5: the line
// plays no step", with the reason as zelt-run gives it.
extern const char* const runFromHereCaption;
std::string startNotReachedText(const StartPoint& start, const std::string& reason);
