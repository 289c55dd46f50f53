#pragma once
// The engines the golden traces and the differential tests know. This is the one place where a
// second engine is registered: make candidateEngine() return it, and the golden replay checks
// it against every recorded trace while the differential test and fuzzer compare it with the
// reference engine on random programs.
#include "TraceProducer.h"

namespace golden {

// The engine the golden traces are played on: parse, check and play.
const TraceProducer& referenceEngine();
// The engine compared with the reference one; the reference itself until a second one exists.
const TraceProducer& candidateEngine();
// The distinct engines of the two above, the reference first.
std::vector<const TraceProducer*> enginesUnderTest();

}  // namespace golden
