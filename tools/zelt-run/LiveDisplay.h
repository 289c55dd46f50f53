#pragma once
#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EventFanOut.h"
#include "GeneratorModel.h"
#include "LiveFrame.h"
#include "LiveRun.h"
#include "OutputPump.h"
#include "RunPosition.h"
#include "RunnerTarget.h"
#include "TerminalCapabilities.h"

// zelt-run's display on a terminal: what the window shows, redrawn in place a few times a second
// from a thread of its own, so that the times move while a step plays. The engine's calls only
// record the state, so they never wait; frames go out through a pump, so a stopped terminal
// holds up nothing. The progress bar's total comes from a dry run of the program on
// `generator`, made on a thread of its own; the time played from the run's position. Nothing is
// drawn while the process is in the background: the shell has the terminal then, and the next
// frame in the foreground starts afresh. The error report, and the signal that stopped the run,
// come below the final frame.
class LiveDisplay : public RunnerTarget {
  public:
    LiveDisplay(OutputPump& out, OutputPump& err, int terminalFd,
                const TerminalCapabilities& capabilities, const std::string& program,
                const GeneratorModel& generator, bool keys);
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
    // The run's position in program time and its phase come from its events.
    RunEvents* runEvents() override { return &followers; }

  private:
    void redrawLoop();
    void draw(bool final);
    LiveState snapshot(bool final);
    void findExactTotal(const GeneratorModel& generator);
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
    RunPosition position;
    LiveRun run;
    EventFanOut followers{{&position, &run}};
    std::thread redrawer;
    std::thread exactTotal;
};
