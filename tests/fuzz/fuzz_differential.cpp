// Arbitrary program text through the reference engine and the candidate engine (registered in
// tests/support/trace/TraceProducers.cpp), on one of the eight trace generators: the two traces
// must be identical. Its inputs are the run fuzzer's: program text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzRig.h"
#include "TraceProducers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return toolkitReady() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<GeneratorModel> generators = golden::traceGenerators();
    golden::TraceInput input{"fuzzed program", textOf(data, size),
                             generators[size % generators.size()], golden::shortRunLimits()};
    const std::string expected = golden::traceText(golden::referenceEngine(), input);
    const std::string actual = golden::traceText(golden::candidateEngine(), input);
    if (expected == actual) return 0;
    std::fprintf(stderr, "%s against %s:\n%s", golden::referenceEngine().name().c_str(),
                 golden::candidateEngine().name().c_str(),
                 golden::firstDifference(expected, actual).c_str());
    __builtin_trap();
}
