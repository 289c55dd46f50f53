// The check pass over arbitrary bytes: it must end, and never crash, overrun or leak.
#include <cstdint>
#include <string>

#include "FuzzRig.h"
#include "engine/Check.h"
#include "language/Parse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return toolkitReady() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CheckResult result = checkProgram(parseProgram(textOf(data, size)), GeneratorModel());
    // A failed check always says why; a passed one has nothing to say.
    if (result.passed == result.fault.report.empty()) return 0;
    __builtin_trap();
}
