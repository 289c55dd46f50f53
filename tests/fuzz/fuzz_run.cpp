// A whole run of arbitrary text, check pass, start state, run pass and resting state, on
// virtual time and without a generator. It must end, and never crash, overrun or leak.
#include <cstdint>

#include "FuzzClock.h"
#include "FuzzRig.h"
#include "engine/Engine.h"
#include "generator/LinkPort.h"
#include "timeline/LoopWithoutTime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return toolkitReady() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRig rig;
    FuzzClock clock;
    LinkPort port(rig.link);
    Engine engine(port, textOf(data, size), rig.display, clock);
    engine.setStartCheck(checkBeforeRun);
    clock.controls = &engine.controls();
    engine.run();
    return 0;
}
