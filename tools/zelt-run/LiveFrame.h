#pragma once
#include <array>
#include <string>
#include <vector>

#include "DisplayTarget.h"

// What the live terminal display shows: the values of the window's labels, the line being
// played, the run's phase and times, and how it ended. Rendering is a pure function of it, so
// tests can check every frame without a terminal.
struct LiveState {
    static constexpr std::size_t labelCount = 9;
    std::array<std::string, labelCount> values;  // by DisplayTarget::Label, captions removed
    int line = 0;                                // 1-based line being played; 0 for none
    std::string lineText;
    std::string status = "starting";  // starting, running, paused, held, stopped
    std::string printed;              // the program's last `print` text
    long totalMs = -1;                // the run's exact length when known, else from the label
    long elapsedMs = 0;               // program time played so far, without pauses and holds
    long stepLeftMs = -1;             // program time left in the current step; -1 for none
    bool keys = false;                // the keys work: their line is shown
    std::string stopping;             // "stopping (Interrupt)" once a signal stops the run
    std::string endText;              // how the run ended, once it has

    const std::string& value(DisplayTarget::Label label) const {
        return values[static_cast<std::size_t>(label)];
    }
};

// "0h2m5s" into seconds; -1 when it is not such a text.
long secondsOf(const std::string& hms);

// Below these a terminal gets the compact frame.
constexpr int fullFrameColumns = 40;
constexpr int fullFrameRows = 8;
// Below this the frame keeps its lines but drops the padding and the bar.
constexpr int wideFrameColumns = 80;

// The frame for a terminal `width` columns wide and `rows` high: no line takes more than
// width - 1 columns, and the frame and the cursor's line below it fit into the rows.
std::vector<std::string> renderFrame(const LiveState& state, int width, int rows = 24);
