#pragma once
#include <cstdint>

#include "Check.h"
#include "Clock.h"
#include "GeneratorModel.h"
#include "GeneratorPort.h"
#include "PlayControls.h"
#include "PlayState.h"
#include "Program.h"
#include "RunEvents.h"

// The run pass: plays a checked program on a generator port, keeping time on a clock and
// telling its events as they happen. It reads the run controls while it waits. The real run
// and the dry run are this same player with another port and clock.
//
// Source files: Player.cpp (the statements), PlayerGenerator.cpp (the generator operations),
// PlayerWait.cpp (the timed wait with Stop, Pause, Hold and Skip).
class Player {
  public:
    Player(const Program& program, const GeneratorModel& model, GeneratorPort& port, Clock& clock,
           PlayControls& controls, RunEvents& events);

    // The check pass's estimate for the time display.
    void setEstimate(int totalMs, bool valid);
    // The start sequence: square wave, channel A at 0 Hz for 1 ms, both duties at 50 percent,
    // the full offset, "running", channel B held high. Starts from `carried` (the check pass's
    // dwell, wave and open repeats).
    void startState(const PlayState& carried);
    // The run pass. False when it ended at a fault (reported) or at a lost generator.
    bool play();
    // The resting sequence: the reset frame, channel B held low, the full offset.
    void restingState();

    // The port failed while sending or waiting.
    bool generatorLost() const { return lost; }
    // The line being played when it failed (0-based).
    std::uint32_t lostAtLine() const { return lostLine; }
    const PlayState& state() const { return st; }

  private:
    enum class Outcome { ok, fault, genFailed, exitRun };

    // --- statements (Player.cpp)
    Outcome execute(const Instruction& s);
    Outcome playFrequency(const Instruction& s);
    Outcome playPause(const Instruction& s);
    Outcome playProgram(const Instruction& s);
    Outcome playVbackfreq(const Instruction& s);
    Outcome playVgate(const Instruction& s);
    Outcome playShaping(const Instruction& s);
    Outcome playSweep(const Instruction& s);
    Outcome playEnd();
    Outcome playGoto(const Instruction& s);
    Outcome fail(const std::string& text, const Instruction& s);
    Outcome sent(bool ok) const { return ok ? Outcome::ok : Outcome::genFailed; }
    bool fuzzWalk(double f);
    bool convergeWalk(double f);
    void paceJump();
    JumpState jumpState() const;

    // --- generator operations (PlayerGenerator.cpp); false only when a send failed
    bool send(GeneratorCommand::Kind kind, std::uint32_t value);
    bool constFreq(int channel, double freq, double duty);
    bool runSingle(double freq, int dwell);
    bool setDuty(int channel, double duty, bool convert);
    bool setWave(int wave, bool show);
    bool setOffset(double value, bool adjust);
    bool chanLow();
    bool chanHigh(int channel);
    bool reset();
    void noteLost();
    double limit(int channel) const;
    StepBegan stepAt(double freq, int dwell) const;
    void markLine(std::uint32_t line, long* from, long* to) const;

    // --- timed waiting (PlayerWait.cpp)
    // Waits `millis` of the program's time; `countsProgram` when they are the step's own.
    // Returns the program time it covered: all of it, unless the run was stopped during it.
    std::int64_t wait(int millis, bool countsProgram);
    void showEstimate(std::int64_t elapsedMs);

    const Program& program;
    GeneratorModel model;
    GeneratorPort& port;
    Clock& clock;
    PlayControls& controls;
    RunEvents& events;
    PlayState st;

    // The line whose statements are being read (lc moves on at a jump before they all ran).
    std::uint32_t statementLine = 0;
    bool inPass = false;
    bool lost = false;
    std::uint32_t lostLine = 0;

    // The time display: the estimate, the time the waits have counted, when it is due next.
    int totalTime = 0;
    bool estimateTime = true;
    int elapsedTime = 0;
    int nextTime = 0;
    // Where a wait may start counting from, so consecutive waits keep to the program's clock.
    std::int64_t waitAnchorUs = 0;
    bool waitAnchorValid = false;
    bool pausedNow = false;    // channel B silenced by Pause
    bool holdNoticed = false;  // a Hold has been told
    // Jumps since the last wait, and the clock at the latest jump.
    std::uint32_t jumpsWithoutWait = 0;
    std::int64_t lastJumpUs = 0;
};
