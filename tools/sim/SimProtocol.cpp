#include "SimProtocol.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

constexpr std::uint8_t kResetLetter = 't';
constexpr std::size_t kResetZeros = 10;
constexpr std::size_t kResetSize = kResetZeros + 1;

// Only model digits 1 to 3 have the narrow channel A word; the program treats any other
// digit as model 4.
bool hasWideWord(const Model& model) {
    return model.model < 1 || model.model > 3;
}

// How many bytes the command starting with `letter` takes; 0 for an unknown letter.
std::size_t commandSize(std::uint8_t letter, const Model& model) {
    switch (letter) {
        case 'x':
            return 1;
        case 'N':
            return hasWideWord(model) ? 5 : 4;
        case 'n':
            return 4;
        case 'C':
        case 'c':
        case 'w':
        case 'O':
            return 2;
        default:
            return 0;
    }
}

Command::Kind kindOf(std::uint8_t letter) {
    switch (letter) {
        case 'x':
            return Command::Kind::identify;
        case 'N':
            return Command::Kind::freqA;
        case 'n':
            return Command::Kind::freqB;
        case 'C':
            return Command::Kind::dutyA;
        case 'c':
            return Command::Kind::dutyB;
        case 'w':
            return Command::Kind::wave;
        case 'O':
            return Command::Kind::offset;
        default:
            return Command::Kind::unknown;
    }
}

// The longest payload a command has: a zero-filled reset frame may begin inside it.
constexpr std::size_t kLongestPayload = 4;

enum class ResetMatch { full, partial, none };

// Whether `data` starts with a reset frame, with a prefix of one that may still grow, or not.
// The frame's zeros also complete a command the line cut short (a flushed queue); what is left
// of them, with the 't', still resets. `*size` gets the frame's length.
ResetMatch matchReset(const std::uint8_t* data, std::size_t size, std::size_t* frameSize) {
    std::size_t zeros = 0;
    while (zeros < size && zeros <= kResetZeros && data[zeros] == 0x00) ++zeros;
    if (zeros > kResetZeros) return ResetMatch::none;
    if (zeros == size) return ResetMatch::partial;
    if (data[zeros] != kResetLetter || zeros < kResetZeros - kLongestPayload)
        return ResetMatch::none;
    *frameSize = zeros + 1;
    return ResetMatch::full;
}

Command makeCommand(Command::Kind kind, const std::uint8_t* first, std::size_t size) {
    Command cmd;
    cmd.kind = kind;
    cmd.bytes.assign(first, first + size);
    if (kind == Command::Kind::reset) return cmd;  // no payload, value stays 0
    for (std::size_t i = 1; i < size; ++i) cmd.value = (cmd.value << 8) | cmd.bytes[i];
    return cmd;
}

double crystalHz(int code) {
    switch (code) {
        case 0:
            return 5000000.0;
        case 1:
            return 50000000.0;
        default:
            return 180000000.0;
    }
}

double channelBClockHz(int code) {
    switch (code) {
        case 0:
            return 800000.0;
        case 1:
            return 1600000.0;
        default:
            return 16000000.0 / 11.0;
    }
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Tuning units per hertz, as the program computes them for this model.
double unitsPerHz(const Command& cmd, const Model& model) {
    if (cmd.kind == Command::Kind::freqA)
        return (hasWideWord(model) ? 4294967296.0 : 536870912.0) / crystalHz(model.crystal);
    return 16777216.0 / channelBClockHz(model.clock);
}

std::uint64_t wordOf(double hertz, double units) {
    return static_cast<std::uint64_t>(std::floor(hertz * units + 0.5));
}

// A word stands for a band of frequencies. The roundest of them is the one a program asked for
// whenever it asked for a round value: 1000 Hz goes out as a word whose own value is 999.96 Hz.
double requestedHertz(std::uint32_t word, double units) {
    const double exact = word / units;
    for (int exponent = 9; exponent >= -2; --exponent) {
        const double step = std::pow(10.0, exponent);
        const double candidate = std::round(exact / step) * step;
        if (wordOf(candidate, units) == word) return candidate;
    }
    return exact;
}

std::string frequencyText(const Command& cmd, const Model& model) {
    return format("%.2f Hz", requestedHertz(cmd.value, unitsPerHz(cmd, model)));
}

// Model 4 sets channel A's duty as a threshold on a sine: byte = 127 * (cos(pi d)/2 + 0.5 - 0.003).
double model4DutyPercent(std::uint8_t byte) {
    double level = 2.0 * (byte / 127.0 + 0.003) - 1.0;
    level = std::max(-1.0, std::min(1.0, level));
    return std::acos(level) / std::acos(-1.0) * 100.0;
}

std::string dutyAText(std::uint8_t byte, const Model& model) {
    if (hasWideWord(model)) return format("%.1f %%", model4DutyPercent(byte));
    if (byte == 0xFF) return "held high";
    return format("%.3f %%", byte * 100.0 / 32.0);
}

std::string dutyBText(std::uint8_t byte) {
    std::string text = format("%.2f %%", byte * 100.0 / 255.0);
    if (byte == 0x00) text += ", held low at 0 Hz";
    if (byte == 0x01) text += ", held high at 0 Hz";
    return text;
}

std::string waveText(std::uint8_t byte) {
    if (byte == 0) return "sine";
    if (byte == 1) return "square";
    return "code " + std::to_string(byte);
}

std::string offsetText(std::uint8_t byte) {
    return format("%.1f %%", (127.0 - byte) / 127.0 * 100.0) + " (raw " + std::to_string(byte) +
           ")";
}

// "(N 00 29 F1)": the letter as itself, the payload in hex.
std::string wireText(const Command& cmd) {
    std::string text = "(";
    text += static_cast<char>(cmd.bytes.front());
    if (cmd.bytes.size() > 1) text += " " + hex(Bytes(cmd.bytes.begin() + 1, cmd.bytes.end()));
    return text + ")";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Decoder::Decoder(Model model) : model(model) {}

std::vector<Command> Decoder::feed(const std::uint8_t* data, std::size_t size) {
    pending.insert(pending.end(), data, data + size);
    std::vector<Command> commands;
    std::size_t used = 0;
    while (used < pending.size()) {
        const std::uint8_t* rest = pending.data() + used;
        std::size_t restSize = pending.size() - used;
        std::uint8_t letter = rest[0];
        std::size_t length = 0;
        Command::Kind kind = Command::Kind::unknown;
        if (letter == 0x00) {
            std::size_t frameSize = 0;
            ResetMatch match = matchReset(rest, restSize, &frameSize);
            if (match == ResetMatch::partial) break;
            if (match == ResetMatch::full) {
                kind = Command::Kind::reset;
                length = frameSize;
            }
        } else {
            length = commandSize(letter, model);
            kind = kindOf(letter);
            if (length > restSize) break;
        }
        if (length == 0) length = 1;  // an unexpected byte stands alone
        commands.push_back(makeCommand(kind, rest, length));
        used += length;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    return commands;
}

std::size_t firstResetFrame(const Bytes& stream, std::size_t from) {
    std::size_t zeros = 0;
    for (std::size_t i = from; i < stream.size(); ++i) {
        if (stream[i] == kResetLetter && zeros >= kResetZeros) return i - kResetZeros;
        zeros = stream[i] == 0x00 ? zeros + 1 : 0;
    }
    return stream.size();
}

std::size_t Decoder::missing() const {
    if (pending.empty()) return 0;
    if (pending.front() == 0x00)
        return kResetSize > pending.size() ? kResetSize - pending.size() : 1;
    const std::size_t size = commandSize(pending.front(), model);
    return size > pending.size() ? size - pending.size() : 0;
}

std::vector<Command> decodeAll(const Bytes& stream, Model model) {
    Decoder decoder(model);
    return decoder.feed(stream.data(), stream.size());
}

std::string describe(const Command& cmd, Model model) {
    if (cmd.bytes.empty()) return "empty command";
    std::uint8_t payload = cmd.bytes.size() > 1 ? cmd.bytes[1] : 0;
    switch (cmd.kind) {
        case Command::Kind::reset:
            return "reset";
        case Command::Kind::identify:
            return "identification request  (x)";
        case Command::Kind::freqA:
            return "A frequency " + frequencyText(cmd, model) + "  " + wireText(cmd);
        case Command::Kind::freqB:
            return "B frequency " + frequencyText(cmd, model) + "  " + wireText(cmd);
        case Command::Kind::dutyA:
            return "A duty " + dutyAText(payload, model) + "  " + wireText(cmd);
        case Command::Kind::dutyB:
            return "B duty " + dutyBText(payload) + "  " + wireText(cmd);
        case Command::Kind::wave:
            return "A wave " + waveText(payload) + "  " + wireText(cmd);
        case Command::Kind::offset:
            return "offset " + offsetText(payload) + "  " + wireText(cmd);
        case Command::Kind::unknown:
            break;
    }
    return "unknown byte " + hex(cmd.bytes);
}

Bytes identificationReply(Model model) {
    std::string text = "KMT 00";
    text += static_cast<char>('0' + model.model);
    text += ' ';
    text += static_cast<char>('0' + model.crystal);
    text += ' ';
    text += static_cast<char>('0' + model.clock);
    return Bytes(text.begin(), text.end());
}

Bytes afterLastIdentification(const Bytes& stream) {
    Bytes request(kResetZeros, 0x00);
    request.push_back(kResetLetter);
    request.push_back('x');
    auto last = std::find_end(stream.begin(), stream.end(), request.begin(), request.end());
    if (last == stream.end()) return stream;
    return Bytes(last + static_cast<std::ptrdiff_t>(request.size()), stream.end());
}

std::string hex(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

bool parseHex(const std::string& text, Bytes* out) {
    Bytes bytes;
    int high = -1;  // first digit of a byte still waiting for its second
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (high >= 0) return false;  // a blank may not split a byte
            continue;
        }
        int digit = hexDigit(c);
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) return false;
    *out = bytes;
    return true;
}

}  // namespace sim
