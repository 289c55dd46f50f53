#pragma once
#include <array>
#include <string>
#include <vector>

#include "DisplayTarget.h"

// What the live terminal display shows: the values of the window's labels, the line being
// played, and whether the run has ended. Rendering is a pure function of it, so tests can check
// every frame without a terminal.
struct LiveState {
    static constexpr std::size_t labelCount = 9;
    std::array<std::string, labelCount> values;  // by DisplayTarget::Label, captions removed
    int line = 0;                                // 1-based line being played; 0 for none
    std::string lineText;
    long totalMs = -1;   // the run's exact length when known, else from the time label
    long elapsedMs = 0;  // program time played so far, without pauses and holds
    bool ended = false;

    const std::string& value(DisplayTarget::Label label) const {
        return values[static_cast<std::size_t>(label)];
    }
};

// "0h2m5s" into seconds; -1 when it is not such a text.
long secondsOf(const std::string& hms);

// The frame for a terminal `width` columns wide (at least 40; lines never longer than width).
std::vector<std::string> renderFrame(const LiveState& state, int width);
