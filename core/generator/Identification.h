#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "generator/GeneratorModel.h"

// The generator's identification exchange: the reset frame, the request 'x', and the 11-byte
// reply "KMT 00" + model digit + blank + crystal digit + blank + clock digit ("KMT 001 1 0"),
// read within 100 ms. The only bytes the generator ever sends.
namespace identification {

constexpr std::uint8_t kRequest = 'x';
constexpr std::size_t kReplySize = 11;
constexpr unsigned kReplyWaitMs = 100;

struct Reply {
    enum class Verdict {
        good,
        tooShort,  // fewer than kReplySize bytes
        wrongTag,  // not "KMT 00" at the start
    };
    Verdict verdict = Verdict::tooShort;
    // What follows from the digits when good; the widest model and "no device" otherwise. A
    // model digit other than 1 to 4 is taken for model 4 and named after the crystal digit
    // ("R2-A" for 0, "R2-B/C" for 1), else "no device"; crystal and clock digits out of range
    // keep their value (GeneratorModel picks its last table entry for them).
    GeneratorModel model = GeneratorModel::widest();
    int version = 0;  // the model digit's value, whatever it is
    std::string name = GeneratorModel::kNoDevice;

    bool good() const { return verdict == Verdict::good; }
};

// Reads the first `size` bytes that came back to the request.
Reply parseReply(const std::uint8_t* bytes, std::size_t size);

}  // namespace identification
