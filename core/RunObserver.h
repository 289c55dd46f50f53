#pragma once
#include <cstdint>

// Where the interpreter stood when a `goto` jumped. The control flow from a jump on depends on
// nothing else, so a run that reaches the same state twice repeats itself for ever.
struct FlowState {
    static constexpr int maxDepth = 25;

    std::uint32_t line = 0;    // 0-based index of the line holding the goto
    std::uint32_t column = 0;  // where in that line the goto's name ended
    int channel = 0;           // the program channel, which decides the frequency range checks
    int depth = 0;             // open repeat blocks
    std::uint32_t counts[maxDepth] = {};
    std::uint32_t lines[maxDepth] = {};

    bool operator==(const FlowState& other) const {
        if (line != other.line || column != other.column || channel != other.channel ||
            depth != other.depth)
            return false;
        for (int i = 0; i < depth; ++i) {
            if (counts[i] != other.counts[i] || lines[i] != other.lines[i]) return false;
        }
        return true;
    }
    bool operator!=(const FlowState& other) const { return !(*this == other); }
};

// Told what the engine does as it does it, on the engine's thread. A real run has none; the
// dry run builds its step list from these calls and the commands its link records.
// Lines are 1-based; channels 0 (A) and 1 (B).
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    virtual void runPassBegins() = 0;
    virtual void runPassEnds() = 0;
    // One frequency step, before anything of it is sent. `played` is false for a step that is
    // skipped without a wait (a negative frequency, or one above the channel's limit). The
    // start state's 1 ms at 0 Hz is a step too, before the run pass begins.
    virtual void stepBegins(std::uint32_t line, int channel, double freq, bool played) = 0;
    // A pause statement, before channel B is silenced.
    virtual void pauseBegins(std::uint32_t line, int channel) = 0;
    virtual void jumped(const FlowState& state) = 0;
    // The text of an error report, as the error page gets it.
    virtual void faultReported(const char* report) = 0;
};
