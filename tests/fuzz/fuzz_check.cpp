// The check pass over arbitrary bytes: it must end, and never crash, overrun or leak.
#include <cstdint>
#include <string>

#include "FGen.h"
#include "FuzzClock.h"
#include "FuzzRig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return toolkitReady() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRig rig;
    FuzzClock clock;  // the check pass has no waits; were one added, it would pass at once
    FGen engine(&rig.link, textOf(data, size), &rig.display, &clock);
    std::string report;
    int totalMs = 0;
    bool estimate = false;
    const bool passed = engine.checkProgram(&report, &totalMs, &estimate);
    // A failed check always says why; a passed one has nothing to say.
    if (passed == report.empty()) return 0;
    __builtin_trap();
}
