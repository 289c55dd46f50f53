#pragma once
#include <array>
#include <string>
#include <vector>

#include "display/DisplayTarget.h"

// What the live terminal display shows: the values of the window's labels, the line being
// played, the run's phase and times, and how it ended. Rendering is a pure function of it, so
// tests can check every frame without a terminal.
struct LiveState {
    static constexpr std::size_t labelCount = 9;
    // By DisplayTarget::Label, captions removed; the Time label's stays empty (the times below
    // are the run's own).
    std::array<std::string, labelCount> values;
    int line = 0;  // 1-based line being played; 0 for none
    std::string lineText;
    std::string status = "starting";  // starting, running, paused, held, stopped
    std::string printed;              // the program's last `print` text
    std::array<bool, 2> heldHigh{};   // by channel: held high at 0 Hz, whatever its label says
    long totalMs = -1;                // the run's exact length; -1 when it has none
    long elapsedMs = 0;               // where the run stands on the line's schedule
    long stepLeftMs = -1;  // time left in the current step, on the same schedule; -1 for none
    bool keys = false;     // the keys work: their line is shown
    std::string stopping;  // "stopping (Interrupt)" once a signal stops the run
    std::string endText;   // how the run ended, once it has

    const std::string& value(DisplayTarget::Label label) const {
        return values[static_cast<std::size_t>(label)];
    }
};

// Below these a terminal gets the compact frame.
constexpr int fullFrameColumns = 40;
constexpr int fullFrameRows = 8;
// Below this the frame keeps its lines but drops the padding and the bar.
constexpr int wideFrameColumns = 80;

// The frame for a terminal `width` columns wide and `rows` high: no line takes more than
// width - 1 columns, and the frame and the cursor's line below it fit into the rows.
std::vector<std::string> renderFrame(const LiveState& state, int width, int rows = 24);
