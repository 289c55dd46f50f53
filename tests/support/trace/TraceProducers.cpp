#include "TraceProducers.h"

#include "LegacyEngineTrace.h"

namespace golden {

const TraceProducer& referenceEngine() {
    static const LegacyEngineTrace legacy;
    return legacy;
}

const TraceProducer& candidateEngine() {
    // The second engine goes here, e.g.:
    //   static const NewEngineTrace candidate;
    //   return candidate;
    return referenceEngine();
}

std::vector<const TraceProducer*> enginesUnderTest() {
    std::vector<const TraceProducer*> engines{&referenceEngine()};
    if (&candidateEngine() != &referenceEngine()) engines.push_back(&candidateEngine());
    return engines;
}

}  // namespace golden
