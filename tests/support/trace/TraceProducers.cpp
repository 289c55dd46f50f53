#include "TraceProducers.h"

#include "PlayerEngineTrace.h"

namespace golden {

const TraceProducer& referenceEngine() {
    static const PlayerEngineTrace engine;
    return engine;
}

}  // namespace golden
