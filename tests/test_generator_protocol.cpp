// The generator's commands as bytes, and the payloads of hertz and percent on each model.
#include <gtest/gtest.h>

#include <vector>

#include "GeneratorProtocol.h"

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
