#pragma once
// The engine the golden traces are recorded from and replayed on.
#include "TraceProducer.h"

namespace golden {

// Parse, check and play, on the recorder's link, clock and display target.
const TraceProducer& referenceEngine();

}  // namespace golden
