#pragma once
#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LiveFrame.h"
#include "LiveRun.h"
#include "OutputPump.h"
#include "RunnerTarget.h"
#include "TerminalCapabilities.h"
#include "timeline/RunPosition.h"

// zelt-run's display on a terminal: what the window shows, redrawn in place a few times a second
// from a thread of its own, so that the times move while a step plays. The engine's calls only
// record the state, so they never wait; frames go out through a pump, so a stopped terminal
// holds up nothing. The progress bar and the step's time left read the run's position on the
// line's schedule and the exact time of the run, as every view of the run's time does; the Time
// label itself is not read back. Nothing is drawn while the process is in the background: the
// shell has the terminal then, and the next frame in the foreground starts afresh. The error
// report, and the signal that stopped the run, come below the final frame.
class LiveDisplay : public RunnerTarget {
  public:
    // `position` follows the run's events (the owner subscribes it); `totalMs` is the exact
    // time, none for a program without an end.
    LiveDisplay(OutputPump& out, OutputPump& err, int terminalFd,
                const TerminalCapabilities& capabilities, const std::string& program,
                const RunPosition& position, std::optional<std::int64_t> totalMs, bool keys);
    ~LiveDisplay() override;  // finish()
    LiveDisplay(const LiveDisplay&) = delete;
    LiveDisplay& operator=(const LiveDisplay&) = delete;

    void setLabel(Label which, const std::string& text) override;
    void selectPage(int) override {}
    void setSelection(long from, long to) override;
    void setEditable(bool) override {}

    // Draws the final frame, shows the cursor again and stops the thread. Idempotent.
    void finish() override;
    bool sawErrorReport() const override;
    void holdDrawing() override;
    void drawAfresh() override;
    bool stoppedBySignal(int signal) override;
    // The run's phase, its prints and the channels held come from its events.
    RunEvents* runEvents() override { return &run; }

  private:
    void redrawLoop();
    void draw(bool final);
    LiveState snapshot(bool final);
    // Without keys nobody reads the terminal, yet it echoes what is typed, and an echoed
    // newline would move the frame: echo is off while the display draws in the foreground.
    void takeEcho();
    void giveEchoBack();

    OutputPump& out;
    OutputPump& err;
    int terminalFd;
    TerminalCapabilities terminal;
    std::string program;

    mutable std::mutex lock;
    std::condition_variable changed;
    LiveState state;
    std::string errorReport;
    int stopSignal = 0;
    bool stopping = false;
    bool held = false;  // between Ctrl-Z and the next drawAfresh
    int linesDrawn = 0;
    // One frame at a time, so that a frame and the cursor's return never cross.
    std::mutex drawing;
    bool cursorHidden = false;           // under `drawing`
    std::vector<std::string> lastFrame;  // under `drawing`
    int lastWidth = 0;                   // under `drawing`
    int lastRows = 0;                    // under `drawing`
    bool echoTaken = false;              // under `drawing`
    termios echoModes{};                 // under `drawing`: the modes before
    const RunPosition& position;
    LiveRun run;
    std::thread redrawer;
};
