// Arbitrary program text read twice, by the parser and by the editor's colouring: they must
// find the same statements, frequencies, label names and print texts. Its inputs are the run
// fuzzer's: program text.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ColouringAgreement.h"
#include "FuzzRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string difference = colouringDisagreement(textOf(data, size));
    if (difference.empty()) return 0;
    std::fprintf(stderr, "the colouring and the parser disagree:\n%s", difference.c_str());
    __builtin_trap();
}
