#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The generator's byte protocol seen from the generator: decoding a received stream into
// commands and describing them in words. Used by zelt-sim and by tests that assert streams.
namespace sim {

using Bytes = std::vector<std::uint8_t>;

// Clocks of one generator, as its identification reply announces them.
struct Model {
    int model = 1;    // 1..4; 4 has a 32-bit channel A word
    int crystal = 1;  // channel A crystal code 0..2
    int clock = 0;    // channel B clock code 0..2
};

struct Command {
    enum class Kind { reset, identify, freqA, freqB, dutyA, dutyB, wave, offset, unknown };
    Kind kind = Kind::unknown;
    Bytes bytes;              // the command's bytes as received
    std::uint32_t value = 0;  // tuning word or payload byte
};

// Stateful: a command split across reads is completed by a later feed.
class Decoder {
  public:
    explicit Decoder(Model model);
    // Decodes what is complete; keeps a partial command for the next call.
    std::vector<Command> feed(const std::uint8_t* data, std::size_t size);
    // How many bytes the command begun in the last feed still lacks; 0 between commands.
    std::size_t missing() const;

  private:
    Model model;
    Bytes pending;
};

// Where the first whole reset frame (ten zeros and the 't') at or after `from` begins; the
// stream's size when none does.
std::size_t firstResetFrame(const Bytes& stream, std::size_t from);

// All complete commands of a whole stream.
std::vector<Command> decodeAll(const Bytes& stream, Model model);

// One line in words, e.g. "A frequency 1000.00 Hz  (N 00 29 F1)". A frequency is the roundest
// value whose tuning word is the one received, so a requested 1000 Hz reads 1000.00 Hz.
std::string describe(const Command& cmd, Model model);

// The 11-byte identification reply of a model.
Bytes identificationReply(Model model);

// The bytes that follow the last identification request (reset frame and 'x') of a stream;
// the whole stream when it holds none.
Bytes afterLastIdentification(const Bytes& stream);

// "4E 00 29 F1"
std::string hex(const Bytes& bytes);
// Parses "4E0029F1" or "4E 00 29 F1"; false on a malformed text.
bool parseHex(const std::string& text, Bytes* out);

}  // namespace sim
