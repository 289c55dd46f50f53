#include "TraceProducers.h"

#include "PlayerEngineTrace.h"

namespace golden {

const TraceProducer& referenceEngine() {
    static const PlayerEngineTrace engine;
    return engine;
}

const TraceProducer& candidateEngine() {
    // A second engine goes here, e.g.:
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
