#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a run stands and what its statements have set. The check pass leaves the dwell, the
// wave and the open repeat blocks here for the run pass; everything else the start sequence sets.
struct PlayState {
    struct Repeat {
        std::uint32_t count;  // passes still to run, this one included
        std::uint32_t line;   // the line of the repeat statement
    };
    static constexpr std::size_t maxRepeats = 25;

    std::size_t index = 0;  // the statement being played
    // The line being read; a jump sets it to its target, and reading goes on after that line.
    std::uint32_t readingLine = 0;
    int progChan = 0;
    int dwell = 180000;  // ms; -n: n periods
    int wave = 1;        // 1 square, 0 sine
    double fuzz = 0, fuzzStep = 0.1;
    double converge = 0, convergeStep = 0.1;
    double vDutyM = 0, vDutyB = 50;
    double vGateM = 0, vGateB = 0, vGateDuty = 50;
    double bFreq = 0, bDuty = 0;  // channel B as last set
    double offset = 0;
    std::vector<Repeat> repeats;
    std::int64_t programMs = 0;  // program time of the run pass so far
    std::int64_t lineUs = 0;     // the same on the line's schedule, with the commands' time
};

// Whether two states play on alike from the same statement: every setting but the position
// (index, the line being read, the times) and the open repeat blocks, which callers compare as they need. A new
// field that statements set belongs here too, or a seek passes over rounds that differ.
inline bool sameCourse(const PlayState& a, const PlayState& b) {
    return a.progChan == b.progChan && a.dwell == b.dwell && a.wave == b.wave && a.fuzz == b.fuzz &&
           a.fuzzStep == b.fuzzStep && a.converge == b.converge &&
           a.convergeStep == b.convergeStep && a.vDutyM == b.vDutyM && a.vDutyB == b.vDutyB &&
           a.vGateM == b.vGateM && a.vGateB == b.vGateB && a.vGateDuty == b.vGateDuty &&
           a.bFreq == b.bFreq && a.bDuty == b.bDuty && a.offset == b.offset;
}
