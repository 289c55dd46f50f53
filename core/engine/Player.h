#pragma once
#include <cstdint>

#include "clock/Clock.h"
#include "clock/VirtualClock.h"
#include "engine/Check.h"
#include "engine/EventFanOut.h"
#include "engine/LineSchedule.h"
#include "engine/PlayControls.h"
#include "engine/PlayState.h"
#include "engine/Redirect.h"
#include "engine/RunEvents.h"
#include "engine/SeekRounds.h"
#include "engine/StartPoint.h"
#include "generator/GeneratorModel.h"
#include "generator/GeneratorPort.h"
#include "generator/RecordingPort.h"
#include "language/Program.h"

// The run pass: plays a checked program on a generator port, keeping time on a clock and
// telling its events as they happen. It reads the run controls while it waits. The real run
// and the dry run are this same player with another port and clock.
//
// Source files: Player.cpp (the statements), PlayerGenerator.cpp (the generator operations),
// PlayerWait.cpp (the timed wait with Stop, Pause, Hold and Skip), PlayerSeek.cpp (the way to a
// start point).
class Player {
  public:
    Player(const Program& program, const GeneratorModel& model, GeneratorPort& port, Clock& clock,
           PlayControls& controls, RunEvents& events);

    // Plays the generator from `point` on (before startState): up to it on a generator that
    // only records and a clock that passes at once, with the events kept back; there the
    // generator is reset and told everything the run has set, and the run plays on as usual,
    // its program and line time carrying on from there.
    void startAt(const StartPoint& point);
    // The run got to its start point (always, from the top).
    bool reachedStart() const { return reached; }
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
    Outcome playProgram(int previousChannel);
    Outcome playVgate(int channel);
    Outcome playSweep(const Instruction& s);
    Outcome playEnd();
    Outcome playGoto(const Instruction& s);
    Outcome fail(const std::string& text, const Instruction& s);
    Outcome sent(bool ok) const { return ok ? Outcome::ok : Outcome::genFailed; }
    // --- seeking the start point (PlayerSeek.cpp)
    // Whether the step (or pause) about to begin, `lengthMs` of program time, is the start
    // point; if so the run begins on the generator here.
    void seekRow(int lengthMs, bool step);
    void beginAtStart(bool step);
    void turnToRun();
    void seekAtGoto();
    void seekAtRepeatEnd();
    SeekMoment seekMoment() const;
    // Passes over `rounds` rounds of a loop; false when the line's schedule cannot count so far.
    bool passOver(std::int64_t rounds, const SeekRound& round);
    void watchLineWhileSeeking();
    bool fuzzWalk(double f);
    bool convergeWalk(double f);
    void paceJump();
    JumpState jumpState() const;

    // --- generator operations (PlayerGenerator.cpp); false only when a send failed
    bool send(GeneratorCommand::Kind kind, std::uint32_t value);
    // `followsStep` when a gate relation sets it from the step's frequency.
    bool constFreq(int channel, double freq, double duty, bool followsStep = false);
    // A frequency set on a channel besides the program channel's steps.
    bool sendFrequency(int channel, double freq, bool followsStep);
    bool runSingle(double freq, int dwell);
    // `tell` false where the byte is part of a held level rather than a duty.
    bool setDuty(int channel, double duty, bool convert, bool tell = true);
    bool setWave(int wave, bool show);
    bool setOffset(double value, bool adjust);
    bool chanLow();
    bool chanHigh(int channel);
    bool reset();
    void noteLost();
    // The line a setting told now belongs to: the statement's; 0 outside the run pass.
    std::uint32_t toldLine() const { return inPass ? statementLine + 1 : 0; }
    double limit(int channel) const;
    StepBegan stepAt(double freq, int dwell) const;
    void markLine(std::uint32_t line, long* from, long* to) const;

    // --- timed waiting (PlayerWait.cpp)
    // Waits `millis` of the program's time; `countsProgram` when they are the step's own.
    // Returns the program time it covered: all of it, unless the run was stopped during it.
    // The wait's time counts from `fromNs` in the line's schedule (where the step's commands
    // began to go out); a wait that is not the program's (a hold) leaves the schedule alone.
    std::int64_t wait(int millis, bool countsProgram, std::int64_t fromNs);
    std::int64_t handOverUs(int millis, bool countsProgram, std::int64_t fromNs) const;
    std::int64_t scheduleOrigin(std::int64_t nowUs) const;
    std::int64_t wait(int millis, bool countsProgram) {
        return wait(millis, countsProgram, line.now());
    }
    // A moment of the line's schedule as a position in the run pass, in microseconds.
    std::int64_t passUs(std::int64_t ns) const { return (ns - passStartNs) / 1000; }

    const Program& program;
    GeneratorModel model;
    GeneratorPort& runPort;
    Clock& runClock;
    PlayControls& controls;
    RunEvents& runEvents;

    // Seeking the start point.
    StartPoint start;
    bool seeking = false;
    bool reached = true;
    std::uint64_t seekRows = 0;
    VirtualClock seekClock;
    RecordingPort seekPort;
    LabelMemory seekLabels;
    SeekRounds seekRounds;

    // What the player talks to: the run's own port, clock and events, or the seek's.
    RedirectPort port;
    RedirectClock clock;
    EventFanOut events;
    PlayState st;

    // The line whose statements are being read; st.readingLine moves on at a jump before they
    // all ran.
    std::uint32_t statementLine = 0;
    bool inPass = false;
    bool lost = false;
    std::uint32_t lostLine = 0;

    // The run as the line lets it go, and where the run pass began in it.
    LineSchedule line;
    std::int64_t passStartNs = 0;
    // The clock's time at the schedule's start, so that consecutive waits keep to the schedule;
    // set again when the run left it (Pause, Hold, Skip, a line slower than the schedule).
    std::int64_t originUs = 0;
    bool originValid = false;
    bool pausedNow = false;    // channel B silenced by Pause
    bool holdNoticed = false;  // a Hold has been told
    // Jumps since the last wait, and the clock at the latest jump.
    std::uint32_t jumpsWithoutWait = 0;
    std::int64_t lastJumpUs = 0;
};
