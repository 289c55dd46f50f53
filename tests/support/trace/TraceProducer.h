#pragma once
// A golden trace: one program on one generator model, as the outside sees it. Its text holds
// the program itself, what `zelt-run --check` prints for it, and the recorded run (every write
// to the link in hex with its virtual time, every display call with its text, where the run was
// cut). An engine is plugged in as a TraceProducer; traceText() composes the same text from
// any of them, so a trace recorded earlier compares line by line with one played now.
#include <string>
#include <vector>

#include "TraceRecorder.h"
#include "generator/GeneratorModel.h"

namespace golden {

// What `zelt-run --check` gives for a program.
struct CheckOutput {
    int exitStatus = 0;
    std::string out;  // standard output
    std::string err;  // standard error
};

// An engine, seen from outside: program text and model in, check output and run out.
class TraceProducer {
  public:
    virtual ~TraceProducer() = default;
    virtual std::string name() const = 0;
    // The check as `zelt-run --check` prints it, its dry run bounded by limits.checkRows and
    // limits.checkIdleJumps.
    virtual CheckOutput check(const std::string& program, const GeneratorModel& model,
                              const TraceLimits& limits) const = 0;
    // Plays the program on the recorder's link, clock and display target, and stops the
    // engine (as the Stop button would) whenever the recorder asks through onStop().
    virtual void play(const std::string& program, TraceRecorder& recorder) const = 0;
};

// One program to trace.
struct TraceInput {
    std::string name;  // where the program came from, e.g. "examples/demo.frq"
    std::string program;
    GeneratorModel model;
    TraceLimits limits;
};

// Bounds for many programs of which some never end: ten minutes of program time, 300 entries,
// a check cut at 5000 steps or 100000 jumps without a wait.
TraceLimits shortRunLimits();

// The whole trace as text, one entry a line, ending with a newline.
std::string traceText(const TraceProducer& engine, const TraceInput& input);

// The input a trace text was made from; false when the text is not a trace.
bool parseTraceInput(const std::string& text, TraceInput* input, std::string* error);

// The first line where two traces differ, with both lines and the time of the entry before;
// "" when they are equal.
std::string firstDifference(const std::string& expected, const std::string& actual);

// Plays a recorded trace's program again on `engine`: "" when the new trace is the same, else
// what differs (or why the recorded text is no trace).
std::string replayDifference(const TraceProducer& engine, const std::string& recorded);

// Model code 1..4 with the crystal and clock codes that zelt-sim and the tests' simulated
// generator take by default (1 and 0).
GeneratorModel traceModel(int code);
// Model code 1..4 as zelt-run --check --model N assumes it: crystal 0, clock 2.
GeneratorModel dryRunModel(int code);
// The eight generators traces play on: traceModel(1..4), then dryRunModel(1..4).
std::vector<GeneratorModel> traceGenerators();

}  // namespace golden
