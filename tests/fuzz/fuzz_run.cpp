// A whole run of arbitrary text, check pass, start state, run pass and resting state, on
// virtual time and without a generator. It must end, and never crash, overrun or leak.
#include <cstdint>

#include "FGen.h"
#include "FuzzClock.h"
#include "FuzzRig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return toolkitReady() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRig rig;
    FuzzClock clock;
    FGen engine(&rig.link, textOf(data, size), &rig.display, &clock);
    clock.done = &engine.done;
    engine.myRun();
    return 0;
}
