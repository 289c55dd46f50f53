// The generator's commands as bytes, and the payloads of hertz and percent on each model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/GeneratorProtocol.h"
#include "generator/Identification.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = GeneratorCommand::Kind;

TEST(GeneratorProtocol, EncodesEachCommand) {
    const GeneratorModel narrow{1, 1, 0};
    const GeneratorModel wide{4, 2, 2};
    EXPECT_EQ(protocol::encode({Kind::reset, 0}, narrow),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'}));
    EXPECT_EQ(protocol::encode({Kind::identify, 0}, narrow), Bytes{'x'});
    EXPECT_EQ(protocol::encode({Kind::frequencyA, 0x123456}, narrow),
              (Bytes{'N', 0x12, 0x34, 0x56}));
    EXPECT_EQ(protocol::encode({Kind::frequencyA, 0x12345678}, wide),
              (Bytes{'N', 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(protocol::encode({Kind::frequencyB, 0xABCDEF}, wide), (Bytes{'n', 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(protocol::encode({Kind::dutyA, 16}, narrow), (Bytes{'C', 16}));
    EXPECT_EQ(protocol::encode({Kind::dutyB, 128}, narrow), (Bytes{'c', 128}));
    EXPECT_EQ(protocol::encode({Kind::wave, 0}, narrow), (Bytes{'w', 0}));
    EXPECT_EQ(protocol::encode({Kind::offset, 63}, narrow), (Bytes{'O', 63}));
}

TEST(GeneratorProtocol, TuningWordsRoundAndStayInTheirPayload) {
    const GeneratorModel narrow{1, 1, 0};  // 2^29 / 50 MHz
    const GeneratorModel wide{4, 2, 2};    // 2^32 / 180 MHz
    EXPECT_EQ(protocol::wordA(1000, narrow), 10737u);
    EXPECT_EQ(protocol::wordA(1e9, narrow), 0xFFFFFFu);
    EXPECT_EQ(protocol::wordA(72000000, wide), 1717986918u);
    EXPECT_EQ(protocol::wordA(-5, wide), 0u);
    EXPECT_EQ(protocol::wordB(1000, narrow), 20972u);
}

TEST(GeneratorProtocol, DutyAndOffsetBytes) {
    const GeneratorModel narrow{1, 1, 0};
    const GeneratorModel wide{4, 2, 2};
    double kept = 0;
    EXPECT_EQ(protocol::dutyByteB(50, &kept), 128);
    EXPECT_EQ(protocol::dutyByteB(0, &kept), 1);
    EXPECT_DOUBLE_EQ(kept, 0.39);
    EXPECT_EQ(protocol::dutyByteB(100, &kept), 254);
    EXPECT_EQ(protocol::dutyByteA(50, true, narrow), 16);
    EXPECT_EQ(protocol::dutyByteA(1, true, narrow), 1);  // kept from 3.125 percent
    EXPECT_EQ(protocol::dutyByteA(50, true, wide), 64);
    // A quarter of the period above the level: 127 (cos(pi / 4) / 2 + 0.5 - 0.003), rounded.
    EXPECT_EQ(protocol::dutyByteA(25, true, wide), 108);
    EXPECT_EQ(protocol::dutyByteA(77, false, wide), 77);
    EXPECT_EQ(protocol::offsetByte(100, true), 0);
    EXPECT_EQ(protocol::offsetByte(0, true), 127);
    EXPECT_EQ(protocol::offsetByte(50, true), 63);
    EXPECT_EQ(protocol::offsetByte(25, true), 95);
    EXPECT_EQ(protocol::offsetByte(100, false), 100);
}

}  // namespace

// ---- the identification reply ----------------------------------------------------------------

struct ReplyCase {
    const char* what;
    std::string bytes;
    identification::Reply::Verdict verdict;
    GeneratorModel model;
    int version;
    const char* name;
};

TEST(IdentificationReply, EachReplyGivesItsVerdictModelAndName) {
    using Verdict = identification::Reply::Verdict;
    const GeneratorModel none = GeneratorModel::widest();
    const ReplyCase cases[] = {
        {"R2-A", "KMT 001 0 0", Verdict::good, {1, 0, 0}, 1, "R2-A"},
        {"R2-B", "KMT 002 1 1", Verdict::good, {2, 1, 1}, 2, "R2-B"},
        {"R2-C", "KMT 003 2 2", Verdict::good, {3, 2, 2}, 3, "R2-C"},
        {"R2-D", "KMT 004 2 0", Verdict::good, {4, 2, 0}, 4, "R2-D"},
        {"unknown digit, crystal 0", "KMT 009 0 1", Verdict::good, {4, 0, 1}, 9, "R2-A"},
        {"unknown digit, crystal 1", "KMT 009 1 0", Verdict::good, {4, 1, 0}, 9, "R2-B/C"},
        {"unknown digit, crystal 5", "KMT 007 5 0", Verdict::good, {4, 5, 0}, 7, "no device"},
        {"known digit, odd crystal", "KMT 001 5 9", Verdict::good, {1, 5, 9}, 1, "R2-A"},
        {"ten bytes", "KMT 001 0 ", Verdict::tooShort, none, 0, "no device"},
        {"nothing", "", Verdict::tooShort, none, 0, "no device"},
        {"another tag", "KMX 001 1 0", Verdict::wrongTag, none, 0, "no device"},
        {"tag and blank, then 01", "KMT 01 1 0 ", Verdict::wrongTag, none, 0, "no device"},
        {"garbage", std::string("\x00\xFF\x13KMT 001 1", 11), Verdict::wrongTag, none, 0,
         "no device"},
    };
    for (const ReplyCase& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        const identification::Reply reply = identification::parseReply(bytes, c.bytes.size());
        EXPECT_EQ(reply.verdict, c.verdict) << c.what;
        EXPECT_EQ(reply.good(), c.verdict == Verdict::good) << c.what;
        EXPECT_EQ(reply.model.model, c.model.model) << c.what;
        EXPECT_EQ(reply.model.crystal, c.model.crystal) << c.what;
        EXPECT_EQ(reply.model.clock, c.model.clock) << c.what;
        EXPECT_EQ(reply.version, c.version) << c.what;
        EXPECT_EQ(reply.name, c.name) << c.what;
    }
}

TEST(IdentificationReply, EveryModelsOwnReplyReadsBackAsThatModel) {
    for (int model = 1; model <= 4; ++model)
        for (int crystal = 0; crystal <= 2; ++crystal)
            for (int clock = 0; clock <= 2; ++clock) {
                const GeneratorModel sent{model, crystal, clock};
                const std::string bytes = sent.reply();
                const identification::Reply reply = identification::parseReply(
                    reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                ASSERT_TRUE(reply.good()) << bytes;
                EXPECT_EQ(reply.model.model, model);
                EXPECT_EQ(reply.model.crystal, crystal);
                EXPECT_EQ(reply.model.clock, clock);
                EXPECT_EQ(reply.name, sent.name());
            }
}
