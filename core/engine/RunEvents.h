#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Program;

// What a run does, as typed values, on the player's thread. Each view is a subscriber that
// overrides what it needs: the display adapter composes its label texts from them, the dry run
// builds its schedule, zelt-run writes them to an events file. Times in milliseconds; lines
// 1-based; channels 0 (A) and 1 (B).
//
// Program time is the sum of the waits the program asked for before a moment: a skipped or
// held step counts with its dwell, a pause statement with its length. Line time (microseconds,
// `lineUs`) is the same moment on the line's schedule: a step lasts the longer of its dwell and
// the time its commands take on the line, and commands between steps take their time too.

// How a run ended.
enum class EndReason : std::uint8_t { finished, stopped, signal, generatorLost, fault };
const char* endReasonName(EndReason reason);  // "finished", "stopped", "generator lost", ...

struct RunStart {
    std::string port;
    std::string model;  // the model's name as the identification gave it
    bool identified = false;
};

// A frequency played on the program channel for its dwell.
struct StepBegan {
    std::uint32_t line = 0;  // the line the editor marks (after a jump on a line: its label's)
    std::uint32_t statementLine = 0;  // the line of the statement that plays it
    int channel = 0;
    double hz = 0;
    int dwellMs = 0;  // after a cdwell's periods are turned into time
    std::int64_t programMs = 0;
    std::int64_t lineUs = 0;      // when its commands began to go out
    std::int64_t commandsUs = 0;  // the time its commands take on the line
    // Where the marked line begins and ends in the program text; from == to marks nothing.
    long markFrom = 0;
    long markTo = 0;
};

// A frequency beyond the channel's limit (or negative): passed over, nothing sent, no wait.
struct StepPassedOver {
    std::uint32_t line = 0;  // the statement's line
    int channel = 0;
    double hz = 0;
    std::int64_t programMs = 0;
    std::int64_t lineUs = 0;
};

struct PauseBegan {
    std::uint32_t line = 0;  // the statement's line
    int channel = 0;         // the program channel
    int lengthMs = 0;
    std::int64_t programMs = 0;
    std::int64_t lineUs = 0;  // when its commands began to go out
    long markFrom = 0;
    long markTo = 0;
};

// What the generator is told besides the program channel's steps, sent where its command goes
// out: the program's value and what the generator's quantisation makes of it. `line` is
// the statement's line (1-based); 0 for the start and resting sequences.
struct FrequencyTold {
    std::uint32_t line = 0;
    int channel = 0;
    double hz = 0;     // the program's
    double hzSet = 0;  // what the tuning word sent plays
    // Set from the step's frequency by a vgate, vpulse or vbackfreq relation.
    bool followsStep = false;
};

struct DutyTold {
    std::uint32_t line = 0;
    int channel = 0;
    double value = 0;  // a percentage, or the raw byte's value (`raw`)
    bool raw = false;
    double percentSet = 0;  // the duty byte sent, as a percentage
};

struct WaveTold {
    std::uint32_t line = 0;
    int wave = 1;  // 0 sine, 1 square; channel A's
};

struct OffsetTold {
    std::uint32_t line = 0;
    double value = 0;  // a percentage, or the raw value (`raw`)
    bool raw = false;
    std::uint8_t byte = 0;  // the offset byte sent
};

// A channel held at a steady level, 0 Hz: high, or low (channel B during a pause and at rest).
struct LevelTold {
    std::uint32_t line = 0;
    int channel = 0;
    bool high = true;
};

struct RunFault {
    std::uint32_t line = 0;  // 1-based as the report names it; 0 when the fault has no line
    std::uint32_t column = 0;
    std::string text;        // the fault text, e.g. "repeat:too many levels"
    std::string report;      // the whole error report as the error page shows it
    bool generator = false;  // the generator failed, not the program
};

struct RunEnd {
    EndReason reason = EndReason::finished;
    std::int64_t programMs = 0;
    std::int64_t lineUs = 0;
};

// Where a `goto` jumped from, with all that decides the run from there on: a run that reaches
// the same state twice repeats itself for ever.
struct JumpState {
    std::size_t instruction = 0;  // the goto's index in the program
    std::uint32_t line = 0;       // its line, 0-based (follows from the index)
    int channel = 0;
    int depth = 0;
    std::uint32_t counts[25] = {};
    std::uint32_t lines[25] = {};
    bool operator==(const JumpState& other) const;
};

class RunEvents {
  public:
    virtual ~RunEvents() = default;

    // --- the run
    virtual void runStarted(const RunStart&) {}
    virtual void passBegins(const Program&) {}  // the run pass; steps before it set the start
    // A step's commands (its gate, duty and frequency) are about to go out, at `lineUs`.
    virtual void stepCommandsBegin(std::int64_t /*lineUs*/) {}
    // ... and are out: the step plays for its dwell from now.
    virtual void stepBegan(const StepBegan&) {}
    virtual void stepPassedOver(const StepPassedOver&) {}
    virtual void pauseBegan(const PauseBegan&) {}
    virtual void pauseEnded() {}
    virtual void paused(std::int64_t /*programMs*/) {}
    virtual void resumed(std::int64_t /*programMs*/) {}
    virtual void held(std::int64_t /*programMs*/) {}
    virtual void released(std::int64_t /*programMs*/) {}
    virtual void skipped(std::int64_t /*programMs*/) {}
    virtual void jumped(const JumpState&) {}
    virtual void fault(const RunFault&) {}
    virtual void passEnds(std::int64_t /*lineUs*/) {}  // the run pass's length on the line
    virtual void ended(const RunEnd&) {}

    // --- what the generator's labels show besides
    virtual void displayCleared() {}    // before a run and after each pass
    virtual void generatorStarted() {}  // the start sequence is out: "running"
    virtual void generatorAtRest() {}   // the resting sequence begins
    // A print statement: its text and its line (1-based).
    virtual void printed(const std::string& /*text*/, std::uint32_t /*line*/) {}
    virtual void generatorFault(bool /*lost*/) {}    // "stopped: generator lost" / "no generator"
    virtual void channelBlanked(int /*channel*/) {}  // its frequency shows nothing
    virtual void walkEnded(int /*channel*/) {}       // a sweep, fuzz or converge ended
    virtual void frequencySet(int /*channel*/, double /*hz*/) {}  // a frequency held steady
    // The channel held at a steady high level, 0 Hz; its frequency label keeps what it showed.
    virtual void channelHeld(int /*channel*/) {}
    // A duty as asked for; none for a channel held at a steady level.
    virtual void dutyShown(int /*channel*/, std::optional<double> /*percent*/) {}
    virtual void waveShown(int /*wave*/) {}  // 1 square, 0 sine, -1 none
    // The offset byte the generator received; with the percentage it was asked as, if it was.
    virtual void offsetSent(std::uint8_t /*byte*/, std::optional<double> /*percent*/) {}

    // --- what the generator is told besides the program channel's steps
    virtual void frequencyTold(const FrequencyTold&) {}
    virtual void dutyTold(const DutyTold&) {}
    virtual void waveTold(const WaveTold&) {}
    virtual void offsetTold(const OffsetTold&) {}
    virtual void levelTold(const LevelTold&) {}
};
