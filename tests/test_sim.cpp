/*
 * Tests the simulated generator from the inside out: decoding and describing byte streams, then
 * sim::Generator on a pseudo-terminal, then the command-line parser, and last the zelt-sim program
 * as a child process. The decoder and describer tests need no device. The generator tests open the
 * terminal that start() provides, write commands to it and wait with a time limit for bytes or
 * events, because the generator works on a thread of its own. Callbacks are registered before
 * start(), and what they collected is read after stop(). Tests that use a running program's link
 * first wait for its "identification answers" line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "SimGenerator.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimProtocol.h"
#include "generator/GeneratorModel.h"
#include "generator/IdentifyGenerator.h"
#include "serial/DevIO.h"

// POSIX leaves this declaration to the program; SimProcess passes it to posix_spawn so that the
// child gets the test's environment.
extern char** environ;

namespace {

using sim::Bytes;
using sim::Command;
using Kind = sim::Command::Kind;

// The fields are the model, crystal and clock digits, in the order the identification reply spells
// them. The two models differ in the length of 'N': three payload bytes on model 1, four on model
// 4.
const sim::Model kModel1{1, 1, 0};
const sim::Model kModel4{4, 2, 0};

// Ten zeros and a 't', eleven bytes in total. The count matters to the tests below:
// firstResetFrame does not accept nine zeros, and an eleventh zero is decoded as an unknown byte
// before the reset.
Bytes resetFrame() {
    Bytes frame(10, 0x00);
    frame.push_back('t');
    return frame;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Kind> kindsOf(const std::vector<Command>& commands) {
    std::vector<Kind> kinds;
    for (const Command& cmd : commands) kinds.push_back(cmd.kind);
    return kinds;
}

// The start sequence of a run on model 1, as the engine sends it.
Bytes runStartModel1() {
    // Eight commands in 29 bytes. The duty of B is sent twice, 0x80 and later 0x01, so the decoded
    // kinds must list dutyB twice, on either side of the offset.
    return concat({resetFrame(),
                   {'w', 0x01},
                   {'N', 0x00, 0x00, 0x00},
                   {'C', 0x10},
                   {'c', 0x80},
                   {'O', 0x00},
                   {'c', 0x01},
                   {'n', 0x00, 0x00, 0x00}});
}

}  // namespace

// ---- Decoding whole streams ------------------------------------------------------------------

TEST(SimDecoder, RunStartSequenceDecodesCommandByCommand) {
    std::vector<Command> commands = sim::decodeAll(runStartModel1(), kModel1);
    std::vector<Kind> expected{Kind::reset, Kind::wave,   Kind::freqA, Kind::dutyA,
                               Kind::dutyB, Kind::offset, Kind::dutyB, Kind::freqB};
    EXPECT_EQ(kindsOf(commands), expected);
    // The checks below index up to commands[7]. The comparison above does not end the test when it
    // fails, so the size is asserted separately.
    ASSERT_EQ(commands.size(), expected.size());
    EXPECT_EQ(commands[0].bytes, resetFrame());
    EXPECT_EQ(commands[1].value, 1u);
    EXPECT_EQ(commands[3].value, 0x10u);
    EXPECT_EQ(commands[4].value, 0x80u);
    EXPECT_EQ(commands[7].bytes, (Bytes{'n', 0, 0, 0}));
}

TEST(SimDecoder, TuningWordsAreBigEndianAndModel4HasFiveByteN) {
    // On model 4, 'N' takes four payload bytes, giving 4CCCCCCD with the first byte highest, while
    // 'n' keeps three, giving 080000. The 'C' between them shows that the decoder stays in step
    // after the long word.
    Bytes stream{'N', 0x4C, 0xCC, 0xCC, 0xCD, 'C', 0x00, 'n', 0x08, 0x00, 0x00};
    std::vector<Command> wide = sim::decodeAll(stream, kModel4);
    ASSERT_EQ(kindsOf(wide), (std::vector<Kind>{Kind::freqA, Kind::dutyA, Kind::freqB}));
    EXPECT_EQ(wide[0].value, 0x4CCCCCCDu);
    EXPECT_EQ(wide[0].bytes.size(), 5u);
    EXPECT_EQ(wide[2].value, 0x080000u);

    // The same bytes read as a 4-byte 'N' lose step: the decoder follows the model.
    std::vector<Command> narrow = sim::decodeAll(stream, kModel1);
    ASSERT_FALSE(narrow.empty());
    // The three bytes 4C CC CC make the value, and the fourth, CD, is left over to be read as a
    // command of its own, which is why the kinds differ.
    EXPECT_EQ(narrow[0].value, 0x4CCCCCu);
    EXPECT_NE(kindsOf(narrow), kindsOf(wide));
}

TEST(SimDecoder, ModelDigitOutsideOneToThreeUsesTheWideWord) {
    // The program treats an unknown model digit as model 4.
    std::vector<Command> commands =
        sim::decodeAll({'N', 0x00, 0x00, 0x00, 0x01, 'w', 0x00}, sim::Model{9, 1, 0});
    // Read with three payload bytes, the value would be 0 and the byte 01 would turn up as an
    // extra command before 'w'. A value of 1 followed directly by the wave shows that four were
    // taken.
    ASSERT_EQ(kindsOf(commands), (std::vector<Kind>{Kind::freqA, Kind::wave}));
    EXPECT_EQ(commands[0].value, 1u);
}

TEST(SimDecoder, CommandsSplitAcrossFeedsAreCompletedLater) {
    // 45 bytes: the 29 of the start sequence, 'x', an 11-byte reset frame and a 4-byte 'N'.
    // Decoding them in one go gives the reference for the pieces below.
    Bytes stream = concat({runStartModel1(), {'x'}, resetFrame(), {'N', 0x00, 0x29, 0xF1}});
    std::vector<Command> whole = sim::decodeAll(stream, kModel1);

    // A chunk of 1 cuts the stream at each possible place; the larger sizes do not match the
    // command lengths, so the cuts drift through letters, payloads and reset zeros.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 7u}) {
        sim::Decoder decoder(kModel1);
        std::vector<Command> pieces;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            // The last piece may be shorter: with chunks of 7, six full ones cover 42 bytes and 3
            // remain.
            std::size_t size = std::min(chunk, stream.size() - at);
            for (Command& cmd : decoder.feed(stream.data() + at, size)) pieces.push_back(cmd);
        }
        // The loop below indexes pieces by the positions in whole, so a different count must stop
        // the test here.
        ASSERT_EQ(pieces.size(), whole.size()) << "chunk " << chunk;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].kind, whole[i].kind) << "chunk " << chunk << " command " << i;
            EXPECT_EQ(pieces[i].bytes, whole[i].bytes) << "chunk " << chunk << " command " << i;
        }
    }
}

TEST(SimDecoder, PartialCommandWaitsForItsRest) {
    sim::Decoder decoder(kModel4);
    const std::uint8_t head[] = {'N', 0x00, 0x01};
    // The first two bytes complete the 'N' begun in head. The 'O' then lacks its payload, so this
    // feed yields one command and not two.
    const std::uint8_t tail[] = {0x02, 0x03, 'O'};
    EXPECT_TRUE(decoder.feed(head, sizeof head).empty());
    std::vector<Command> done = decoder.feed(tail, sizeof tail);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].value, 0x00010203u);
    // A trailing partial command is not a command of the whole stream either.
    EXPECT_EQ(sim::decodeAll({'O'}, kModel1).size(), 0u);
    // Seven zeros may still grow into a reset frame, so they are held back and not reported as
    // unknown bytes.
    EXPECT_EQ(sim::decodeAll(Bytes(7, 0x00), kModel1).size(), 0u);
}

// A flush is reported on the read after it, so the reset frame written after it may already be
// queued: the queue keeps everything from the first whole frame on.
TEST(SimDecoder, FirstResetFrameIsFoundOnlyWhole) {
    // from is the index where the search begins. start is the expected index of the frame's first
    // zero, or the length of the stream when there is no whole frame.
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t from;
        std::size_t start;
    };
    const Bytes frame = resetFrame();
    // The frame is the ten zeros directly before the 't'. In "after zero payloads" thirteen zeros
    // stand at 1 to 13 and the 't' at 14, so the frame starts at 4 and the first three zeros stay
    // with 'N'. In "not before from" the frame at 0 is passed over, and the next one starts after
    // 11 + 2 bytes, at 13.
    const Case cases[] = {
        {"none", {'N', 0x00, 0x00, 0x00, 'O', 0x00}, 0, 6},
        {"at the start", concat({frame, {'O', 0x00}}), 0, 0},
        {"after zero payloads", concat({{'N', 0x00, 0x00, 0x00}, frame}), 0, 4},
        {"after a cut command", concat({{'N', 0x12}, frame, {'x'}}), 2, 2},
        {"only part of one", concat({{'N', 0x12, 0x34, 0x56}, Bytes(9, 0x00)}), 0, 13},
        {"nine zeros are not one", concat({Bytes(9, 0x00), {'t'}}), 0, 10},
        {"the first of two", concat({{'C', 0x10}, frame, {'w', 0x01}, frame}), 0, 2},
        {"not before from", concat({frame, {'c', 0x80}, frame}), 1, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::firstResetFrame(c.stream, c.from), c.start) << c.name;
}

// A flushed queue can cut the command the line carries; the reset frame's zeros complete it
// (a payload is at most four bytes) and the rest of the frame still resets.
TEST(SimDecoder, ResetFrameCompletesACommandCutShortAndStillResets) {
    struct Cut {
        sim::Model model;
        Bytes command;
        Kind kind;
    };
    // The hardest case is model 4's 'N' cut after its letter: four of the ten zeros complete it,
    // and the six that remain before the 't' must still read as a reset.
    const Cut cuts[] = {
        {kModel1, {'N', 0x12, 0x34, 0x56}, Kind::freqA},
        {kModel4, {'N', 0x12, 0x34, 0x56, 0x78}, Kind::freqA},
        {kModel1, {'n', 0x12, 0x34, 0x56}, Kind::freqB},
        {kModel1, {'C', 0x10}, Kind::dutyA},
        {kModel1, {'c', 0x80}, Kind::dutyB},
        {kModel1, {'w', 0x01}, Kind::wave},
        {kModel1, {'O', 0x40}, Kind::offset},
    };
    for (const Cut& cut : cuts) {
        // kept runs from the bare letter to one byte short of the whole command, so the head is
        // never empty and never complete.
        for (std::size_t kept = 1; kept < cut.command.size(); ++kept) {
            const Bytes head(cut.command.begin(), cut.command.begin() + static_cast<long>(kept));
            // The 'O' at the end shows that the decoder is back in step after the reset; a
            // miscounted zero would change the kinds that follow.
            const std::vector<Command> commands =
                sim::decodeAll(concat({head, resetFrame(), {'O', 0x00}}), cut.model);
            const std::string where = sim::hex(cut.command) + " cut after " + std::to_string(kept);
            EXPECT_EQ(kindsOf(commands), (std::vector<Kind>{cut.kind, Kind::reset, Kind::offset}))
                << where;
            // The expectation above does not end the test, so an empty result has to be caught
            // before commands[0] is used.
            if (commands.empty()) continue;
            Bytes completed = head;
            // Growing the head fills it with zeros, the bytes the reset frame lends: 'N' 12 on
            // model 1 becomes 'N' 12 00 00.
            completed.resize(cut.command.size(), 0x00);
            EXPECT_EQ(commands[0].bytes, completed) << where;
        }
    }
}

TEST(SimDecoder, UnexpectedBytesBecomeOneByteUnknownCommands) {
    // A stray byte, zeros that are no reset frame, eleven zeros before 't', a lone 't'.
    Bytes stream = concat({{0x55}, {0x00, 0x00, 'w', 0x01}, Bytes(11, 0x00), {'t'}, {'t', 0xFF}});
    std::vector<Command> commands = sim::decodeAll(stream, kModel1);
    // In order: 55; two zeros that no 't' follows; the wave; the first of eleven zeros, with the
    // other ten forming the reset; then a 't' without zeros, and FF. The unknown bytes are
    // reported singly, never as a run.
    std::vector<Kind> expected{Kind::unknown, Kind::unknown, Kind::unknown, Kind::wave,
                               Kind::unknown, Kind::reset,   Kind::unknown, Kind::unknown};
    EXPECT_EQ(kindsOf(commands), expected);
    for (const Command& cmd : commands) {
        if (cmd.kind == Kind::unknown) {
            EXPECT_EQ(cmd.bytes.size(), 1u);
        }
    }
}

TEST(SimDecoder, EveryByteValueDecodesWithoutLoss) {
    Bytes stream;
    // Letters in this run take their neighbours as payload: on model 4, 4E ('N') swallows 4F to
    // 52. So the test compares joined bytes and not the number of commands.
    for (int i = 0; i < 256; ++i) stream.push_back(static_cast<std::uint8_t>(i));
    stream.push_back('x');  // completes whatever the last letter started
    stream.insert(stream.end(), 8, 'x');
    Bytes rebuilt;
    for (const Command& cmd : sim::decodeAll(stream, kModel4))
        rebuilt.insert(rebuilt.end(), cmd.bytes.begin(), cmd.bytes.end());
    // The comparison stops at 256 because the bytes after that are padding, there to complete a
    // command and not under test.
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 256),
              Bytes(rebuilt.begin(), rebuilt.begin() + 256));
}

// ---- Describing commands in words ------------------------------------------------------------

struct DescribeCase {
    Bytes bytes;
    sim::Model model;
    const char* text;
};

TEST(SimDescribe, CommandsInWords) {
    // The same 'N' word means different frequencies with different crystals: 01 00 00 is 610.35 Hz
    // with crystal 0 and 21972.70 Hz with crystal 2. The offset runs backwards, from 100.0 % at
    // raw 0 to 0.0 % at raw 127; raw 63 gives 64/127, or 50.4 %. B's duty is a share of 255, so 80
    // is 128/255, or 50.20 %.
    const DescribeCase cases[] = {
        {resetFrame(), kModel1, "reset"},
        {{'N', 0x00, 0x29, 0xF1}, kModel1, "A frequency 1000.00 Hz  (N 00 29 F1)"},
        {{'N', 0x00, 0x00, 0x00}, kModel1, "A frequency 0.00 Hz  (N 00 00 00)"},
        {{'N', 0x00, 0x00, 0xA7, 0xC6}, {4, 1, 0}, "A frequency 500.00 Hz  (N 00 00 A7 C6)"},
        {{'N', 0x01, 0x00, 0x00}, {1, 0, 0}, "A frequency 610.35 Hz  (N 01 00 00)"},
        {{'N', 0x01, 0x00, 0x00}, {1, 2, 0}, "A frequency 21972.70 Hz  (N 01 00 00)"},
        {{'n', 0x00, 0x00, 0xD2}, {1, 1, 0}, "B frequency 10.00 Hz  (n 00 00 D2)"},
        {{'n', 0x08, 0x00, 0x00}, {1, 1, 1}, "B frequency 50000.00 Hz  (n 08 00 00)"},
        {{'n', 0x10, 0x00, 0x00}, {1, 1, 2}, "B frequency 90909.10 Hz  (n 10 00 00)"},
        {{'C', 0x10}, kModel1, "A duty 50.000 %  (C 10)"},
        {{'C', 0xFF}, kModel1, "A duty held high  (C FF)"},
        {{'C', 108}, kModel4, "A duty 25.0 %  (C 6C)"},
        {{'C', 18}, kModel4, "A duty 75.2 %  (C 12)"},
        {{'c', 0x80}, kModel1, "B duty 50.20 %  (c 80)"},
        {{'c', 0x00}, kModel1, "B duty 0.00 %, held low at 0 Hz  (c 00)"},
        {{'c', 0x01}, kModel1, "B duty 0.39 %, held high at 0 Hz  (c 01)"},
        {{'w', 0x00}, kModel1, "A wave sine  (w 00)"},
        {{'w', 0x01}, kModel1, "A wave square  (w 01)"},
        {{'O', 0x00}, kModel1, "offset 100.0 % (raw 0)  (O 00)"},
        {{'O', 63}, kModel1, "offset 50.4 % (raw 63)  (O 3F)"},
        {{'O', 127}, kModel1, "offset 0.0 % (raw 127)  (O 7F)"},
        {{'x'}, kModel1, "identification request  (x)"},
        {{0x9A}, kModel1, "unknown byte 9A"},
    };
    for (const DescribeCase& c : cases) {
        std::vector<Command> commands = sim::decodeAll(c.bytes, c.model);
        // Also proves that the case's bytes form exactly one command for its model; a payload of
        // the wrong length would fail here and not in the text comparison.
        ASSERT_EQ(commands.size(), 1u) << c.text;
        EXPECT_EQ(sim::describe(commands[0], c.model), c.text);
    }
}

// A word stands for a band of frequencies; the line names the roundest of them, which is the
// one a program asked for whenever it asked for a round value.
TEST(SimDescribe, FrequencyIsTheRoundestValueOfTheWordsBand) {
    struct Case {
        Bytes bytes;
        sim::Model model;
        const char* hertz;
    };
    // Words lie about 0.093 Hz apart in the first case's setting, so word 10736, at about 999.87
    // Hz, is named 999.90. Word 84, at about 7.82 Hz, has a band wide enough for 7.80, while the
    // four-byte word of model 4 keeps 7.83.
    const Case cases[] = {
        // 1000 Hz on the 50 MHz crystal: word 10737, whose own centre is 999.96 Hz.
        {{'N', 0x00, 0x29, 0xF1}, {1, 1, 0}, "1000.00"},
        {{'N', 0x00, 0x29, 0xF0}, {1, 1, 0}, "999.90"},
        {{'N', 0x00, 0x00, 0x54}, {1, 1, 0}, "7.80"},
        // 7.83 Hz on model 4: the word is fine enough to keep both decimals.
        {{'N', 0x00, 0x00, 0x02, 0xA1}, {4, 1, 0}, "7.83"},
        {{'N', 0x00, 0x2E, 0x3E}, {1, 0, 0}, "110.25"},
        {{'n', 0x00, 0x23, 0x64}, {1, 1, 0}, "432.00"},
    };
    for (const Case& c : cases) {
        std::vector<Command> commands = sim::decodeAll(c.bytes, c.model);
        ASSERT_EQ(commands.size(), 1u) << c.hertz;
        const std::string text = sim::describe(commands[0], c.model);
        // Cuts the text at the two spaces before the bytes and drops the first 12 characters, the
        // length of "A frequency " and equally of "B frequency ", leaving the number and its unit.
        EXPECT_EQ(text.substr(0, text.find("  (")).substr(12), std::string(c.hertz) + " Hz")
            << text;
    }
}

// ---- Helpers ---------------------------------------------------------------------------------

TEST(SimHelpers, IdentificationReplySpellsModelCrystalAndClock) {
    Bytes reply = sim::identificationReply({3, 2, 1});
    // The model digit is padded to three places, while crystal and clock take one each, so this
    // reply is 11 characters long.
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "KMT 003 2 1");
}

TEST(SimHelpers, AfterLastIdentificationKeepsOnlyTheTail) {
    // An identification is a reset frame directly followed by 'x'. The reset alone does not count,
    // which the last check of this test relies on.
    Bytes request = concat({resetFrame(), {'x'}});
    Bytes first{'w', 0x00};
    Bytes last{'C', 0x10, 'O', 0x00};
    EXPECT_EQ(sim::afterLastIdentification(concat({first, request, first, request, last})), last);
    // Nothing follows the request, so the tail is empty and the bytes before the request are not
    // returned in its place.
    EXPECT_EQ(sim::afterLastIdentification(concat({last, request})), Bytes{});
    // A reset frame without 'x' is no identification: the whole stream comes back.
    Bytes plain = concat({resetFrame(), last});
    EXPECT_EQ(sim::afterLastIdentification(plain), plain);
}

TEST(SimHelpers, HexRoundTripsAndRejectsMalformedText) {
    EXPECT_EQ(sim::hex({0x4E, 0x00, 0x29, 0xF1}), "4E 00 29 F1");
    EXPECT_EQ(sim::hex({}), "");
    Bytes parsed;
    // Digits may be upper or lower case and pairs may stand without spaces; the text below adds
    // leading, trailing and tab whitespace between pairs.
    ASSERT_TRUE(sim::parseHex("4E0029f1", &parsed));
    EXPECT_EQ(parsed, (Bytes{0x4E, 0x00, 0x29, 0xF1}));
    ASSERT_TRUE(sim::parseHex(" 4b 4D\t54 ", &parsed));
    EXPECT_EQ(parsed, (Bytes{'K', 'M', 'T'}));
    // An odd number of digits, a pair split by a space, letters that are not hex digits, and
    // separators or prefixes other than whitespace are refused.
    for (const char* bad : {"4", "4E0", "4 E", "GG", "4E-00", "0x4E"}) {
        // The byte put in beforehand shows that a failed parse leaves the caller's output as it
        // was, even if some leading pairs were good, as in "4E-00".
        Bytes untouched{0x01};
        EXPECT_FALSE(sim::parseHex(bad, &untouched)) << bad;
        EXPECT_EQ(untouched, Bytes{0x01}) << bad;
    }
}

// ---- The generator on a pseudo-terminal ------------------------------------------------------

namespace {

// Opens the generator's device the way a plain program would, raw.
int openDevice(const std::string& path) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process, where a hang-up could send it a signal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios line{};
    tcgetattr(fd, &line);
    // Without raw mode the line discipline would echo the generator's replies back to it, hold
    // input until a newline and rewrite newline bytes, so binary commands and replies would not
    // pass unchanged.
    cfmakeraw(&line);
    tcsetattr(fd, TCSANOW, &line);
    return fd;
}

Bytes readFor(int fd, std::size_t count, int timeoutMs) {
    Bytes got;
    // Ends when count bytes have arrived or the time is up, so the result can be shorter than
    // count. It can also be longer, since a read takes up to 64 bytes at once.
    waitUntil([&] { return got.size() >= count; }, std::chrono::milliseconds(timeoutMs),
              [&] {
                  pollfd waiter{fd, POLLIN, 0};
                  // The short wait lets the time limit be checked again about twenty times a
                  // second; a plain read would block for as long as the generator stays silent.
                  if (::poll(&waiter, 1, 50) <= 0) return;
                  std::uint8_t buffer[64];
                  ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n > 0) got.insert(got.end(), buffer, buffer + n);
              });
    return got;
}

void writeBytes(int fd, const Bytes& bytes) {
    // The whole block has to be taken by a single write. On failure the ASSERT ends this helper
    // but not the test that called it.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

Bytes asBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

TEST(SimGenerator, AnswersIdentificationAsConfigured) {
    struct Case {
        sim::Options options;
        Bytes expected;
    };
    // The options are the model, the silent flag and a fixed reply. With no fixed reply the text
    // is built from the model; a given reply is sent as it stands, and silent suppresses the
    // answer.
    const Case cases[] = {
        {{sim::Model{1, 1, 0}, false, {}}, asBytes("KMT 001 1 0")},
        {{sim::Model{4, 2, 1}, false, {}}, asBytes("KMT 004 2 1")},
        {{sim::Model{}, false, asBytes("KMX 001")}, asBytes("KMX 001")},
        {{sim::Model{}, true, {}}, Bytes{}},
    };
    for (const Case& c : cases) {
        sim::Generator generator(c.options);
        ASSERT_TRUE(generator.start()) << generator.error();
        int fd = openDevice(generator.path());
        ASSERT_GE(fd, 0);
        writeBytes(fd, concat({resetFrame(), {'x'}}));
        // One byte more than expected, to see that nothing follows.
        Bytes reply = readFor(fd, c.expected.size() + 1, 300);
        EXPECT_EQ(reply, c.expected);
        ::close(fd);
    }
}

TEST(SimGenerator, RecordsEveryByteAcrossManyReopens) {
    sim::Generator generator({kModel1, false, {}});
    ASSERT_TRUE(generator.start()) << generator.error();
    Bytes sent;
    for (int round = 0; round < 20; ++round) {
        int fd = openDevice(generator.path());
        ASSERT_GE(fd, 0) << "round " << round;
        // The round number is the payload of 'C', so a block that is lost, doubled or out of order
        // shows in the comparison. Twenty rounds give 80 bytes.
        Bytes chunk{'C', static_cast<std::uint8_t>(round), 'w', 0x01};
        writeBytes(fd, chunk);
        sent.insert(sent.end(), chunk.begin(), chunk.end());
        ::close(fd);
    }
    // The device has been closed by its only client again and again, and each close can look like
    // a hang-up to the generator's end. It has to go on reading, and the wait gives its thread
    // time to catch up.
    ASSERT_TRUE(generator.waitForBytes(sent.size(), 5000));
    EXPECT_EQ(generator.received(), sent);
    generator.clearReceived();
    EXPECT_TRUE(generator.received().empty());
    // Expected to run into its time limit: after clearing, no late byte may arrive and the count
    // starts from zero again.
    EXPECT_FALSE(generator.waitForBytes(1, 100));
}

TEST(SimGenerator, ReportsDecodedCommandsWithTheirTime) {
    sim::Generator generator({kModel1, true, {}});
    std::mutex seenLock;
    std::vector<std::pair<Command, double>> seen;
    // The callback runs on the generator's thread while seen belongs to the test, hence the mutex.
    // It is registered before start() so that no command can be missed.
    generator.onCommand([&](const Command& cmd, double seconds) {
        std::lock_guard<std::mutex> guard(seenLock);
        seen.emplace_back(cmd, seconds);
    });
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = openDevice(generator.path());
    ASSERT_GE(fd, 0);
    // 'N' is split over two writes, and the second one also carries a whole 'O' command. Six bytes
    // must give two commands, with the first reported once its last byte is in.
    writeBytes(fd, {'N', 0x00, 0x29});
    writeBytes(fd, {0xF1, 'O', 0x3F});
    ASSERT_TRUE(generator.waitForBytes(6, 5000));
    ::close(fd);
    generator.stop();  // the callback has run for every byte once the thread is gone

    std::lock_guard<std::mutex> guard(seenLock);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(sim::describe(seen[0].first, kModel1), "A frequency 1000.00 Hz  (N 00 29 F1)");
    EXPECT_EQ(seen[1].first.kind, Kind::offset);
    EXPECT_GE(seen[0].second, 0.0);
    // The commands arrive in order, so their times may be equal but must not go backwards.
    EXPECT_LE(seen[0].second, seen[1].second);
}

using Linked = sim::Generator::LinkResult;

TEST(SimGenerator, LinkPointsToTheDeviceUntilStop) {
    char dir[] = "/tmp/zelt-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string linkPath = std::string(dir) + "/port";
    {
        sim::Generator generator({kModel1, false, {}});
        EXPECT_EQ(generator.link(linkPath), Linked::failed);  // nothing to point at yet
        ASSERT_TRUE(generator.start()) << generator.error();
        ASSERT_EQ(generator.link(linkPath), Linked::made) << generator.error();
        // readlink does not add a terminating zero. The buffer starts as zeros and one byte is
        // held back, so the text is terminated whatever its length.
        char target[256] = {};
        ASSERT_GT(::readlink(linkPath.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), generator.path());
        generator.stop();
        struct stat info {};
        // lstat looks at the link itself. stat would follow it and also fail when the link remains
        // but its device is gone, which would hide a leftover link.
        EXPECT_NE(::lstat(linkPath.c_str(), &info), 0);
    }
    ::rmdir(dir);
}

namespace {

// An empty string stands for no link: it is returned for a missing path and for one that is not a
// symbolic link. The zeroed buffer supplies the terminator that readlink leaves out.
std::string linkTarget(const std::string& path) {
    char target[256] = {};
    return ::readlink(path.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

}  // namespace

// A path that exists is another's: refused, and left as it was. --force replaces only a link.
TEST(SimGenerator, LinkRefusesAPathThatExistsUnlessForcedOverALink) {
    TempDir dir;
    const std::string plain = dir.write("plain", "keep me");
    const std::string oldLink = dir.file("old-link");
    // The target is not expected to exist, so the link dangles. It still has to count as an
    // existing path, which a check that follows links would miss.
    ASSERT_EQ(::symlink("/dev/pts/9999", oldLink.c_str()), 0);
    struct Case {
        const char* what;
        std::string path;
        bool force;
        Linked result;
        const char* error;
    };
    // The refusals come first, and the checks after the loop confirm that both paths are
    // unchanged. The one forced replacement that succeeds has to wait until then, because it
    // alters oldLink.
    const Case cases[] = {
        {"a link, not forced", oldLink, false, Linked::taken,
         ": the path exists (another simulator's link?); give a free path, or --force to replace "
         "a link"},
        {"a plain file, forced", plain, true, Linked::taken,
         ": the path exists and is not a link; --force replaces only a link"},
        {"a plain file, not forced", plain, false, Linked::taken, ": the path exists"},
    };
    sim::Generator generator({kModel1, false, {}});
    ASSERT_TRUE(generator.start()) << generator.error();
    for (const Case& c : cases) {
        EXPECT_EQ(generator.link(c.path, c.force), c.result) << c.what;
        // rfind with position 0 can match at the start only, so this tests a prefix. That lets the
        // last case give just the beginning of its message.
        EXPECT_EQ(generator.error().rfind("--link " + c.path + c.error, 0), 0u)
            << c.what << ": " << generator.error();
    }
    EXPECT_EQ(linkTarget(oldLink), "/dev/pts/9999");
    std::ifstream kept(plain);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    ASSERT_EQ(generator.link(oldLink, true), Linked::made) << generator.error();
    EXPECT_EQ(linkTarget(oldLink), generator.path());
}

// A second simulator forced onto the first one's link keeps it when the first one ends.
TEST(SimGenerator, StopLeavesALinkThatAnotherSimulatorTookOver) {
    TempDir dir;
    const std::string shared = dir.file("generator");
    sim::Generator first({kModel1, false, {}});
    sim::Generator second({kModel1, false, {}});
    // Both must be running before either links, since a link needs a device to point at. Their
    // devices differ, which lets the checks below tell whose link it is.
    ASSERT_TRUE(first.start() && second.start());
    ASSERT_EQ(first.link(shared), Linked::made);
    ASSERT_EQ(second.link(shared, true), Linked::made);
    // At this point the link names the second generator's device, so the first must compare the
    // target with its own before removing anything.
    first.stop();
    EXPECT_EQ(linkTarget(shared), second.path());
    second.stop();
    EXPECT_EQ(linkTarget(shared), "");
}

// ---- The generator failing ------------------------------------------------------------------

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    // A duration with double as its type keeps fractions of a millisecond; a cast to
    // std::chrono::milliseconds would cut them off.
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads until `count` bytes came or timeoutMs passed; notes when the first and the last came.
struct TimedRead {
    Bytes bytes;
    // Meaningful only when bytes is not empty; without any read they stay at the clock's epoch.
    SteadyClock::time_point first, last;
};
TimedRead readTimed(int fd, std::size_t count, int timeoutMs) {
    TimedRead got;
    waitUntil([&] { return got.bytes.size() >= count; }, std::chrono::milliseconds(timeoutMs),
              [&] {
                  pollfd waiter{fd, POLLIN, 0};
                  if (::poll(&waiter, 1, 20) <= 0) return;
                  std::uint8_t buffer[64];
                  ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n <= 0) return;
                  // Must run before the insert below, since the emptiness of bytes is what marks
                  // the first read. last is set on each read and so ends at the final one.
                  if (got.bytes.empty()) got.first = SteadyClock::now();
                  got.last = SteadyClock::now();
                  got.bytes.insert(got.bytes.end(), buffer, buffer + n);
              });
    return got;
}

}  // namespace

TEST(SimGeneratorFailing, LateReplyComesAfterItsDelay) {
    sim::Options options{kModel1, false, {}};
    options.replyDelayMs = 300;
    sim::Generator generator(options);
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = openDevice(generator.path());
    ASSERT_GE(fd, 0);
    // Taken before the request is written, so the measured time includes the write and cannot come
    // out shorter than the generator's own delay.
    const SteadyClock::time_point asked = SteadyClock::now();
    writeBytes(fd, concat({resetFrame(), {'x'}}));
    // Looks during the first half of the 300 ms delay. A reply sent at once would be caught here
    // and not merely show in the timing below.
    EXPECT_TRUE(readFor(fd, 1, 150).empty()) << "answered before its delay";
    // "KMT 001 1 0" has 11 bytes; the read ends as soon as they are in, and the five seconds are a
    // limit for slow machines.
    TimedRead reply = readTimed(fd, 11, 5000);
    EXPECT_EQ(reply.bytes, asBytes("KMT 001 1 0"));
    EXPECT_GE(millisBetween(asked, reply.first), 300.0);
    ::close(fd);
}

TEST(SimGeneratorFailing, ReplyByteByByteKeepsItsGaps) {
    sim::Options options{kModel1, false, {}};
    // Eleven reply bytes have ten gaps between them, 300 ms in total; the check below accepts 270
    // ms.
    options.replyGapMs = 30;
    sim::Generator generator(options);
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = openDevice(generator.path());
    ASSERT_GE(fd, 0);
    writeBytes(fd, concat({resetFrame(), {'x'}}));
    TimedRead reply = readTimed(fd, 11, 5000);
    EXPECT_EQ(reply.bytes, asBytes("KMT 001 1 0"));
    // Ten gaps of 30 ms; a little slack for when the reader notices the first byte.
    EXPECT_GE(millisBetween(reply.first, reply.last), 10 * 30.0 * 0.9);
    ::close(fd);
}

TEST(SimGeneratorFailing, StoppedGeneratorStallsTheWriterAndKeepsWhatCameBefore) {
    sim::Generator generator({kModel1, true, {}});
    ASSERT_TRUE(generator.start()) << generator.error();
    // Non-blocking, because the test wants to see a full line as EAGAIN. A blocking write would
    // hang here once the generator stops reading.
    int fd = ::open(generator.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    writeBytes(fd, {'w', 0x01});
    // The first command has to be taken before the stop is asked for, or it could be left on the
    // line and missing from received().
    ASSERT_TRUE(generator.waitForBytes(2, 5000));

    generator.stopReadingNow();
    // The stop is carried out by the generator's thread, so the write below would race with it
    // without this wait.
    ASSERT_TRUE(generator.waitForEvent(sim::LineEvent::stoppedReading, 5000));
    const std::uint8_t more[] = {'w', 0x00};
    errno = 0;
    EXPECT_EQ(::write(fd, more, sizeof more), -1);
    EXPECT_EQ(errno, EAGAIN) << "the line should take nothing";
    pollfd waiter{fd, POLLOUT, 0};
    // A result of 0 means that 200 ms passed without the line becoming writable, so the refusal
    // above was no momentary state.
    EXPECT_EQ(::poll(&waiter, 1, 200), 0) << "the line should not become writable";
    EXPECT_EQ(generator.received(), (Bytes{'w', 0x01}));
    ::close(fd);
}

TEST(SimGeneratorFailing, HangUpFailsTheNextWriteAndRemovesTheDevice) {
    sim::Generator generator({kModel1, true, {}});
    std::mutex seenLock;
    std::vector<sim::LineEvent> seen;
    // Runs on the generator's thread, so seen is guarded by the mutex here and in the check at the
    // end.
    generator.onLineEvent([&](sim::LineEvent event, double) {
        std::lock_guard<std::mutex> guard(seenLock);
        seen.push_back(event);
    });
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = ::open(generator.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    generator.hangUpNow();
    // The write below should meet a line that has already been hung up; until this event arrives
    // it could still succeed.
    ASSERT_TRUE(generator.waitForEvent(sim::LineEvent::hungUp, 5000));
    const std::uint8_t command[] = {'w', 0x01};
    errno = 0;
    EXPECT_EQ(::write(fd, command, sizeof command), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
    // The path itself must stop working, so a client that tries to reconnect gets an error and not
    // a line with nobody behind it.
    EXPECT_LT(::open(generator.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), 0);
    generator.stop();
    std::lock_guard<std::mutex> guard(seenLock);
    // Comparing the whole list shows that the hang-up is reported once, and that stop() afterwards
    // adds no further event.
    EXPECT_EQ(seen, std::vector<sim::LineEvent>{sim::LineEvent::hungUp});
}

TEST(SimGeneratorFailing, PacedGeneratorTakesBytesNoFasterThanTheLine) {
    sim::Options options{kModel1, true, {}};
    options.paced = true;
    sim::Generator generator(options);
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = openDevice(generator.path());
    ASSERT_GE(fd, 0);
    Bytes block;
    // Values 0 to 199 differ from one another, so loss or reordering shows. Raw mode matters here:
    // otherwise the newline, value 10, could arrive as two bytes.
    for (int i = 0; i < 200; ++i) block.push_back(static_cast<std::uint8_t>(i));
    const SteadyClock::time_point sent = SteadyClock::now();
    writeBytes(fd, block);
    ASSERT_TRUE(generator.waitForBytes(block.size(), 10000));
    // At ten bits a byte and 19.2 bits a millisecond, the 199 bytes after the first need about
    // 103.6 ms. Only this lower limit is checked, since a busy machine may take longer.
    const double tookMs = millisBetween(sent, SteadyClock::now());
    EXPECT_EQ(generator.received(), block);
    // The first byte is taken as it comes, each further one a byte time later.
    EXPECT_GE(tookMs, (block.size() - 1) * 10.0 / 19.2);
    std::printf("paced: %zu bytes in %.1f ms (line %.1f ms)\n", block.size(), tookMs,
                block.size() * 10.0 / 19.2);
    ::close(fd);
}

TEST(SimGeneratorFailing, FlushDropsWhatWaitsBehindTheCommandOnThePacedLine) {
    sim::Options options{kModel1, true, {}};
    options.paced = true;
    sim::Generator generator(options);
    ASSERT_TRUE(generator.start()) << generator.error();
    int fd = openDevice(generator.path());
    ASSERT_GE(fd, 0);
    constexpr int kCommands = 40;  // 160 bytes, some 83 ms on the line
    Bytes queued;
    // Each command carries its index in its last byte, so the bytes that got through can be
    // matched with the head of this list.
    for (int i = 0; i < kCommands; ++i)
        queued.insert(queued.end(), {'N', 0x00, 0x01, static_cast<std::uint8_t>(i)});
    writeBytes(fd, queued);
    // Ten bytes reach into the third 4-byte command, so the flush comes while the line is busy and
    // most of the 160 bytes are still waiting.
    ASSERT_TRUE(generator.waitForBytes(10, 5000));
    // TCOFLUSH discards output that was written but not yet transmitted. What the line has already
    // carried stays in received().
    ASSERT_EQ(::tcflush(fd, TCOFLUSH), 0);
    // This block marks the end: once received() ends with it, whatever survived the flush stands
    // in front of it.
    const Bytes after = concat({resetFrame(), {'O', 0x00}});
    writeBytes(fd, after);
    ASSERT_TRUE(waitUntil(
        [&] {
            const Bytes got = generator.received();
            // The size is checked first, because stepping back after.size() from the end would
            // leave a shorter vector.
            return got.size() >= after.size() &&
                   std::equal(after.begin(), after.end(),
                              got.end() - static_cast<long>(after.size()));
        },
        std::chrono::milliseconds(5000),
        [&] { generator.waitForBytes(generator.receivedCount() + 1, 50); }));

    const Bytes got = generator.received();
    // Removing the marker leaves what passed before the flush took effect.
    const Bytes carried(got.begin(), got.end() - static_cast<long>(after.size()));
    EXPECT_LT(carried.size(), queued.size()) << "the flush dropped nothing";
    // The command on the line at the moment of the flush has to finish, so the count is a multiple
    // of four, as with 12 bytes for three commands.
    ASSERT_EQ(carried.size() % 4, 0u) << "a command was cut: " << sim::hex(carried);
    // Equality with the head of queued means that the flush dropped commands from the tail and
    // left no hole in the middle.
    EXPECT_TRUE(std::equal(carried.begin(), carried.end(), queued.begin()))
        << "what the line carried is not the head of what was written";
    ::close(fd);
}

// ---- zelt-sim's command line -----------------------------------------------------------------

namespace {

struct Parsed {
    int status = 0;
    sim::ProgramSettings settings;
    std::string out;
    std::string err;
};

// Takes over the file: it is read from the start and closed, so a caller must not use it again.
std::string contentsOf(std::FILE* file) {
    std::string text;
    // The parser has left the position at the end of what it wrote; without going back, the read
    // would find nothing.
    std::rewind(file);
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

Parsed parse(std::vector<std::string> arguments) {
    // The program name goes in before any pointer is taken, because an insert can move the strings
    // and leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "zelt-sim");
    std::vector<char*> argv;
    // argv needs writable characters, which is why the arguments are passed by value. The pointers
    // are good as long as this function's vector lives.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    Parsed result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The count leaves out the closing null pointer, as in main. Two separate files let a test
    // tell what went to standard output from what went to the error output.
    result.status = sim::parseCommandLine(static_cast<int>(arguments.size()), argv.data(),
                                          &result.settings, out, err);
    result.out = contentsOf(out);
    result.err = contentsOf(err);
    return result;
}

// Kept by hand and compared with the help text, both from the parser and from the program, so an
// option added elsewhere is not checked until it is listed here.
const char* const kEveryOption[] = {
    "--model",        "--crystal",     "--clock",     "--silent",
    "--reply",        "--reply-delay", "--reply-gap", "--paced",
    "--link",         "--force",       "--raw",       "--stop-reading-after",
    "--hangup-after", "--help",        "--version",   "--exit-when-closed",
    "--log",          "--json"};

}  // namespace

// Without options zelt-sim answers as the generator zelt-run --check assumes when it knows of
// none.
TEST(ZeltSimOptions, DefaultGeneratorIsTheOneTheCheckAssumes) {
    const Parsed none = parse({});
    ASSERT_EQ(none.status, sim::kRun) << none.err;
    const GeneratorModel assumed = GeneratorModel::widest();
    const sim::Model& model = none.settings.generator.model;
    EXPECT_EQ(std::vector<int>({model.model, model.crystal, model.clock}),
              std::vector<int>({assumed.model, assumed.crystal, assumed.clock}));
    // The comparison above would still pass if both defaults changed together; the fixed numbers
    // make such a change show.
    EXPECT_EQ(std::vector<int>({model.model, model.crystal, model.clock}),
              std::vector<int>({4, 2, 2}));
}

TEST(ZeltSimOptions, ValuesReachTheSettingsInLongAndShortForms) {
    // Mixes values given as a separate argument with values joined by '='. The reply is given as
    // hex, and 4B 4D 54 arrives as the bytes of "KMT".
    Parsed all = parse({"--model", "4", "--crystal", "2", "--clock=1", "--reply", "4B 4D 54",
                        "--reply-delay", "40", "--reply-gap=3", "--stop-reading-after", "1.5",
                        "--hangup-after", "0.25", "--link", "/tmp/x", "--raw", "--paced"});
    ASSERT_EQ(all.status, sim::kRun) << all.err;
    const sim::Options& generator = all.settings.generator;
    EXPECT_EQ(generator.model.model, 4);
    EXPECT_EQ(generator.model.crystal, 2);
    EXPECT_EQ(generator.model.clock, 1);
    EXPECT_EQ(generator.reply, asBytes("KMT"));
    EXPECT_EQ(generator.replyDelayMs, 40);
    EXPECT_EQ(generator.replyGapMs, 3);
    EXPECT_DOUBLE_EQ(generator.stopReadingAfter, 1.5);
    EXPECT_DOUBLE_EQ(generator.hangupAfter, 0.25);
    EXPECT_TRUE(generator.paced);
    EXPECT_FALSE(generator.silent);
    EXPECT_EQ(all.settings.linkPath, "/tmp/x");
    EXPECT_TRUE(all.settings.raw);

    // The same settings through their one-letter forms; -s, -p and -r take no value, so the
    // argument after them must be read as an option.
    Parsed shorts = parse({"-m", "2", "-s", "-p", "-r", "-l", "/tmp/y"});
    ASSERT_EQ(shorts.status, sim::kRun) << shorts.err;
    EXPECT_EQ(shorts.settings.generator.model.model, 2);
    EXPECT_TRUE(shorts.settings.generator.silent);
    EXPECT_TRUE(shorts.settings.generator.paced);
    EXPECT_TRUE(shorts.settings.raw);
    EXPECT_EQ(shorts.settings.linkPath, "/tmp/y");

    Parsed forScripts = parse({"--exit-when-closed", "--log", "/tmp/sim.log", "--json"});
    ASSERT_EQ(forScripts.status, sim::kRun) << forScripts.err;
    EXPECT_TRUE(forScripts.settings.exitWhenClosed);
    EXPECT_EQ(forScripts.settings.logPath, "/tmp/sim.log");
    EXPECT_TRUE(forScripts.settings.json);

    Parsed none = parse({});
    ASSERT_EQ(none.status, sim::kRun);
    // A negative time means that the failure is switched off, so 0 remains free to be a real time.
    EXPECT_LT(none.settings.generator.hangupAfter, 0) << "no hang-up unless asked";
    EXPECT_LT(none.settings.generator.stopReadingAfter, 0);
    EXPECT_FALSE(none.settings.generator.paced);
    EXPECT_EQ(none.out + none.err, "");
}

TEST(ZeltSimOptions, BadCommandLinesExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // "-1" has to be taken as the value of --reply-delay and refused as such, not read as an
    // option. "inf" converts to a floating-point number but is no usable time, so it is refused
    // too.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-q"}, "unknown option '-q'"},
        {{"--link"}, "option '--link' needs a value"},
        {{"-m"}, "option '-m' needs a value"},
        {{"--model", "5"}, "bad value '5' for --model"},
        {{"--crystal", "x"}, "bad value 'x' for --crystal"},
        {{"--reply", "4"}, "bad value '4' for --reply"},
        {{"--reply-delay", "-1"}, "bad value '-1' for --reply-delay"},
        {{"--reply-gap", "2.5"}, "bad value '2.5' for --reply-gap"},
        {{"--hangup-after", "soon"}, "bad value 'soon' for --hangup-after"},
        {{"--stop-reading-after", "inf"}, "bad value 'inf' for --stop-reading-after"},
        {{"--silent=yes"}, "option '--silent' takes no value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--force"}, "--force goes with --link PATH"},
        {{"--json"}, "--json goes with --log FILE"},
        {{"--log", ""}, "bad value '' for --log: expected a path"},
    };
    for (const Case& c : cases) {
        Parsed result = parse(c.arguments);
        EXPECT_EQ(result.status, sim::kUsageError) << c.arguments[0];
        // Searches for the message instead of comparing the whole text, so further usage lines
        // around it do not matter.
        EXPECT_NE(result.err.find(std::string("zelt-sim: ") + c.message), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "") << c.arguments[0];
    }
}

TEST(ZeltSimOptions, HelpListsEveryOptionAndVersionNamesTheBuild) {
    Parsed help = parse({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : kEveryOption)
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing:\n" << help.out;
    Parsed shortHelp = parse({"-h"});
    // Comparing with the long form's output carries the check of the option list over to -h.
    EXPECT_EQ(shortHelp.out, help.out);

    Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zelt-sim ") + ZELT_VERSION + "\n");
}

// ---- The zelt-sim program --------------------------------------------------------------------

namespace {

// zelt-sim running as a child process with its standard output on a pipe.
class SimProcess {
  public:
    // With `withErrors` the standard error comes through the same pipe, else it is dropped.
    explicit SimProcess(std::vector<std::string> arguments, bool withErrors = false) {
        int pipeEnds[2];
        // pid is still -1 at this point, so running() reports the failure and the destructor has
        // nothing to kill or close.
        if (::pipe(pipeEnds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        // The child has no use for the read end. With a copy of its own, it would not be told when
        // the test stops reading.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // Usage errors would only clutter the test log.
        if (withErrors)
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The binary is taken from the build tree, so it has to be built before these tests run.
        std::string program = std::string(ZELT_BINARY_DIR) + "/tools/zelt-sim";
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave pid undefined on failure, so -1 is put
        // back for running() and stop().
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        // The parent's copy of the write end has just been closed. Otherwise the pipe would keep a
        // writer after the child's end, and the readers below would never see end of file.
        output = pipeEnds[0];
    }
    ~SimProcess() {
        // Ends and reaps a child that a failed ASSERT left running; after an earlier stop() it
        // does nothing.
        stop(SIGKILL);
        if (output >= 0) ::close(output);
    }

    bool running() const { return pid > 0; }

    // Output until a line containing `text` arrived, or everything after timeoutMs.
    std::string readUntil(const std::string& text, int timeoutMs) {
        bool closed = false;
        // seen keeps the output of earlier calls, so text that has already arrived ends the wait
        // at once. An empty text is found immediately, which lets tests fetch what has been
        // collected so far.
        waitUntil([&] { return closed || seen.find(text) != std::string::npos; },
                  std::chrono::milliseconds(timeoutMs),
                  [&] {
                      pollfd waiter{output, POLLIN, 0};
                      if (::poll(&waiter, 1, 50) <= 0) return;
                      char buffer[256];
                      ssize_t n = ::read(output, buffer, sizeof buffer);
                      // End of file or an error ends the wait early, so a program that dies does
                      // not cost the caller the full time limit.
                      closed = n <= 0;
                      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
                  });
        return seen;
    }

    // Waits for the program to end by itself (its output closes), then returns its exit
    // status; -1 when it did not end within timeoutMs (it is then killed).
    int waitForExit(int timeoutMs) {
        bool closed = false;
        waitUntil([&] { return closed; }, std::chrono::milliseconds(timeoutMs),
                  [&] {
                      pollfd waiter{output, POLLIN, 0};
                      if (::poll(&waiter, 1, 50) <= 0) return;
                      char buffer[256];
                      ssize_t n = ::read(output, buffer, sizeof buffer);
                      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
                      // Only a read of 0 counts as the end, since it means that the last writer of
                      // the pipe is gone. The output read on the way stays in seen for later
                      // checks.
                      closed = n == 0;
                  });
        // Without this the waitpid in stop() could block for good on a program that hangs.
        if (!closed) {
            stop(SIGKILL);
            return -1;
        }
        // Signal 0 delivers nothing, so this just collects the exit status of a program that has
        // closed its output.
        return stop(0);
    }

    // Sends `signal` and returns the exit status, or -1.
    int stop(int signal) {
        // Covers a failed start and a second call. It also keeps kill from getting -1, which would
        // address every process the user may signal.
        if (pid <= 0) return -1;
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A reaped process number can be given to another process, so it must not be signalled
        // again.
        pid = -1;
        // A child ended by a signal has no exit status and gives -1. A test that expects 0 after
        // SIGTERM therefore requires the program to end in an orderly way.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid = -1;
    int output = -1;
    std::string seen;
};

}  // namespace

TEST(ZeltSimProgram, IdentifiesWithDevIOAndLogsCommandsThroughItsLink) {
    char dir[] = "/tmp/zelt-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string linkPath = std::string(dir) + "/generator";
    SimProcess program(
        {"--model", "1", "--crystal", "1", "--clock", "0", "--link", linkPath, "--raw"});
    ASSERT_TRUE(program.running());
    // The line is printed when the simulator is ready to be used; opening the link before that
    // could fail. The output up to it must also name the device.
    ASSERT_NE(program.readUntil("identification answers", 5000).find("/dev/pts/"),
              std::string::npos);

    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort(linkPath.c_str());
    const std::optional<IdentifiedGenerator> answer = identifyOn(link);
    ASSERT_TRUE(answer) << link.failureText();
    EXPECT_EQ(answer->model.model, 1);
    EXPECT_EQ(answer->name, "R2-A");
    // Word 0029F1 is 10737, which the log names as 1000.00 Hz for model 1 with crystal 1.
    u8 frequency[] = {'N', 0x00, 0x29, 0xF1};
    link.writeDevice(frequency, sizeof frequency);
    link.close();

    // This command was sent last, so once it is in the log the reset and the identification
    // request must be there too.
    std::string log = program.readUntil("(N 00 29 F1)", 5000);
    EXPECT_NE(log.find("s  reset"), std::string::npos) << log;
    EXPECT_NE(log.find("identification request  (x)"), std::string::npos) << log;
    // The bytes in square brackets at the end of the line come from --raw; the round ones belong
    // to the description.
    EXPECT_NE(log.find("s  A frequency 1000.00 Hz  (N 00 29 F1)  [4E 00 29 F1]\n"),
              std::string::npos)
        << log;

    // The exit status is collected before the link is looked for, so the program has finished its
    // clean-up by then.
    EXPECT_EQ(program.stop(SIGTERM), 0);
    struct stat info {};
    EXPECT_NE(::lstat(linkPath.c_str(), &info), 0) << "link left behind";
    ::rmdir(dir);
}

// A second simulator on the first one's link: refused with 2 and why, the first one's link
// intact; with --force it takes the link over, and the first one leaves it when it ends.
TEST(ZeltSimProgram, LinkOnAnExistingPathIsRefusedUnlessForced) {
    TempDir dir;
    const std::string shared = dir.file("generator");
    SimProcess first({"--link", shared});
    ASSERT_TRUE(first.running());
    // The link has to exist before the second simulator starts, or there would be nothing to
    // refuse.
    ASSERT_NE(first.readUntil("identification answers", 5000).find("link " + shared),
              std::string::npos);
    const std::string firstDevice = linkTarget(shared);
    ASSERT_NE(firstDevice, "");

    // The reason goes to standard error, which has to share the pipe for the check below to see
    // it.
    SimProcess refused({"--link", shared}, true);
    ASSERT_TRUE(refused.running());
    EXPECT_EQ(refused.waitForExit(5000), 2);
    EXPECT_NE(refused.readUntil("", 0).find("zelt-sim: --link " + shared +
                                            ": the path exists (another simulator's link?)"),
              std::string::npos)
        << refused.readUntil("", 0);
    EXPECT_EQ(linkTarget(shared), firstDevice);

    // The first simulator is still running here, so the forced one cannot get the same device, and
    // the two targets are sure to differ.
    SimProcess forced({"--link", shared, "--force"});
    ASSERT_TRUE(forced.running());
    ASSERT_NE(forced.readUntil("identification answers", 5000).find("link " + shared),
              std::string::npos);
    const std::string forcedDevice = linkTarget(shared);
    EXPECT_NE(forcedDevice, firstDevice);
    // The first program ends while the link names another's device; it has to leave the link and
    // still report success.
    EXPECT_EQ(first.stop(SIGTERM), 0);
    EXPECT_EQ(linkTarget(shared), forcedDevice) << "the first simulator removed another's link";
    EXPECT_EQ(forced.stop(SIGTERM), 0);
    EXPECT_EQ(linkTarget(shared), "");
}

TEST(ZeltSimProgram, RejectsBadOptions) {
    for (std::vector<std::string> arguments : {std::vector<std::string>{"--model", "5"},
                                               {"--crystal", "x"},
                                               {"--reply", "4"},
                                               {"--link"},
                                               {"--bogus"}}) {
        SimProcess program(arguments);
        ASSERT_TRUE(program.running());
        program.readUntil("\n", 2000);  // usage goes to stderr; stdout closes on exit
        // Signal 0 lets the program end by itself, so the status is its own. Status 2 stands for a
        // bad command line.
        EXPECT_EQ(program.stop(0), 2) << arguments[0];
    }
}

TEST(ZeltSimProgram, BadOptionSaysWhyOnItsErrorOutputAndExitsWithTwo) {
    SimProcess program({"--reply-gap", "soon"}, true);
    ASSERT_TRUE(program.running());
    EXPECT_EQ(program.waitForExit(5000), 2);
    // waitForExit has already collected the output, so this returns it without waiting.
    const std::string said = program.readUntil("", 0);
    EXPECT_NE(said.find("zelt-sim: bad value 'soon' for --reply-gap"), std::string::npos) << said;
}

TEST(ZeltSimProgram, HelpAndVersionGoToStandardOutput) {
    SimProcess help({"--help"});
    ASSERT_TRUE(help.running());
    // Waiting for the exit first makes sure that the whole text has been read before it is
    // searched.
    EXPECT_EQ(help.waitForExit(5000), 0);
    const std::string usage = help.readUntil("", 0);
    for (const char* option : kEveryOption)
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing:\n" << usage;

    SimProcess version({"-V"});
    ASSERT_TRUE(version.running());
    EXPECT_EQ(version.waitForExit(5000), 0);
    // Compares the whole output, so -V must print this one line and nothing else on standard
    // output.
    EXPECT_EQ(version.readUntil("", 0), std::string("zelt-sim ") + ZELT_VERSION + "\n");
}

TEST(ZeltSimProgram, HangsUpOnTimeAndEndsByItselfRemovingItsLink) {
    char dir[] = "/tmp/zelt-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string linkPath = std::string(dir) + "/generator";
    // Taken before the start of the program, so the time measured below includes its 0.3 s and
    // cannot be shorter because of a late start.
    const auto started = std::chrono::steady_clock::now();
    SimProcess program({"--hangup-after", "0.3", "--link", linkPath});
    ASSERT_TRUE(program.running());

    // The hang-up is due after 0.3 s; ten seconds are the limit for a loaded machine. The program
    // must end without a signal, with status 0.
    EXPECT_EQ(program.waitForExit(10000), 0);
    const std::string log = program.readUntil("", 0);
    EXPECT_NE(log.find("hangs up after 0.300 s\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" s  hung up\n"), std::string::npos) << log;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    struct stat info {};
    EXPECT_NE(::lstat(linkPath.c_str(), &info), 0) << "link left behind";
    ::rmdir(dir);
}

TEST(ZeltSimLog, WallClockIsUtcIso8601WithMilliseconds) {
    // tm counts years from 1900 and months from 0, so month 11 is December. timegm reads the
    // fields as UTC, which makes the result independent of the machine's time zone.
    std::tm utc{};
    utc.tm_year = 2026 - 1900;
    utc.tm_mon = 11;
    utc.tm_mday = 18;
    utc.tm_hour = 4;
    utc.tm_min = 5;
    utc.tm_sec = 51;
    // Seven milliseconds check the padding: the text must say .007 and not .7.
    const auto when = sim::WallClock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(7);
    EXPECT_EQ(sim::wallClockText(when), "2026-12-18T04:05:51.007Z");
    // 7 + 993 milliseconds make a full second, so the fraction returns to .000 and the seconds go
    // from 51 to 52.
    EXPECT_EQ(sim::wallClockText(when + std::chrono::milliseconds(993)),
              "2026-12-18T04:05:52.000Z");
    // The quotes around KMT have to be escaped in the JSON form below, while the seconds stay a
    // number with three decimals.
    const sim::LogEntry entry{1.5, "identification request  (x), answers \"KMT\"", "78"};
    EXPECT_EQ(sim::logFileLine(entry, when, true),
              "{\"time\":\"2026-12-18T04:05:51.007Z\",\"seconds\":1.500,"
              "\"text\":\"identification request  (x), answers \\\"KMT\\\"\",\"bytes\":\"78\"}");
    // The text form puts the time, the seconds with a plus sign and the text on one line; with no
    // bytes given, nothing follows the text.
    EXPECT_EQ(sim::logFileLine({2, "hung up", ""}, when, false),
              "2026-12-18T04:05:51.007Z  +2.000 s  hung up");
}

// For CI: the simulator ends by itself once its client is done (a close and an immediate reopen
// are not the end), and its log has every command with a wall-clock time of the run, in text or
// as JSON.
TEST(ZeltSimProgram, EndsWhenItsClientClosesAndLogsWithWallClockTimes) {
    // The JSON pattern allows escaped characters within the text and makes bytes optional. Its raw
    // string needs the x delimiter, because the pattern itself contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    const struct {
        bool json;
        const char* line;  // the form of every log line; group 1 the time, 2 the text
    } forms[] = {
        {false, R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)  \+\d+\.\d{3} s  (.+))"},
        {true, R"x(\{"time":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)","seconds":\d+\.\d{3},)x"
               R"x("text":"((?:[^"\\]|\\.)*)"(?:,"bytes":"[0-9A-F]{2}(?: [0-9A-F]{2})*")?\})x"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.json ? "json" : "text");
        TempDir dir;
        const std::string linkPath = dir.file("generator");
        const std::string logPath = dir.file("sim.log");
        std::vector<std::string> arguments = {"--link",  linkPath,    "--model",
                                              "1",       "--crystal", "1",
                                              "--clock", "0",         "--exit-when-closed",
                                              "--log",   logPath};
        if (form.json) arguments.push_back("--json");
        // Taken before the program starts, as the lower bound for the first log line; after is
        // taken once it has ended.
        const std::string before = sim::wallClockText(sim::WallClock::now());
        SimProcess program(arguments);
        ASSERT_TRUE(program.running());
        ASSERT_NE(program.readUntil("identification answers", 5000).find("/dev/pts/"),
                  std::string::npos);

        DevIO link;
        link.setTraceStream(nullptr);
        link.setPort(linkPath.c_str());
        ASSERT_TRUE(identifyOn(link)) << link.failureText();
        link.close();
        // The reopen follows the close at once. A simulator that ended on the first close would
        // fail here instead of answering again.
        ASSERT_TRUE(identifyOn(link)) << "ended at a close and reopen: " << link.failureText();
        u8 frequency[] = {'N', 0x00, 0x29, 0xF1};
        link.writeDevice(frequency, sizeof frequency);
        link.close();
        // No signal is sent: the close above is the last, and the program has to notice by itself
        // that no client comes back.
        EXPECT_EQ(program.waitForExit(10000), 0) << program.readUntil("", 0);
        const std::string after = sim::wallClockText(sim::WallClock::now());
        struct stat info {};
        EXPECT_NE(::lstat(linkPath.c_str(), &info), 0) << "link left behind";

        std::ifstream log(logPath);
        std::vector<std::string> texts;
        std::string previous = before;
        const std::regex shape(form.line);
        for (std::string line; std::getline(log, line);) {
            std::smatch part;
            // Matches the whole line, so extra text before or after the expected form is an error.
            // A failure also stops before the groups are used.
            ASSERT_TRUE(std::regex_match(line, part, shape)) << line;
            // ISO 8601 in one zone sorts as text: within the run, in order.
            EXPECT_LE(previous, part[1].str()) << line;
            EXPECT_LE(part[1].str(), after) << line;
            previous = part[1].str();
            texts.push_back(part[2].str());
        }
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "reset");
        EXPECT_EQ(texts.back(), "A frequency 1000.00 Hz  (N 00 29 F1)");
        // Each identification begins with a reset frame. Two resets show that commands from both
        // connections reached the same log.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "reset"), 2) << "one for each open";
    }
}
