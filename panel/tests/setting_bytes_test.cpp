/*
 * Checks the conversions between the eight settings bytes, their separate fields and their text
 * form, and the layout of the reports that carry them. Most cases start from the factory bytes and
 * change one thing, so a fault in one field shows up as a change in its neighbours. The functions
 * are called directly, without a dialog or a device.
 */
#include "panel/core/Protocol.h"
#include "panel/core/SettingBytes.h"

#include <gtest/gtest.h>

namespace panel::core {
namespace {

TEST(SettingBytes, HardwareFactoryBytesUnpackAndPackBack) {
    // Fields that start at 1 are stored less one: 0x15 is type 3 as 2 << 3 plus strength 6 as 5.
    // In 0xBC, 0x80 is stereo mix, 0x30 mode 3 and 0x0C monitor 12.
    const SettingBytes d{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    const SettingFields f = unpackSettings(d);
    SettingFields expected;
    expected.dryVolume = expected.wetVolume = expected.auxVolume = 15;
    expected.auxMix = true;
    expected.effectStrength = 6;
    expected.effectType = 3;
    expected.monitorVolume = 12;
    expected.mode = 3;
    expected.stereoMix = true;
    expected.recordVolume = 12;
    expected.duckSpeed = 3;
    expected.effectVolume = 12;
    expected.duckThreshold = 3;
    expected.musicVolume = 14;
    expected.duckLevel = 4;
    EXPECT_EQ(f, expected);
    EXPECT_EQ(packSettings(f), d);
    EXPECT_EQ(settingsToConfigText(d), "0f0f4f15bc2c2c3e");
}

// Packing must keep whatever the bits can hold, even beyond the controls' bounds: a type of 7 or 8
// from the device survives although the up-down control stops at 6. Here d1 is index 0 of the
// array.
TEST(SettingBytes, EveryDeviceValueRoundTripsApartFromTheUnusedBits) {
    // Bits 4-6 of d1 and d2, 4-5 of d3 and 6-7 of d4 carry nothing.
    const uint8_t unused[8] = {0x70, 0x70, 0x30, 0xC0, 0, 0, 0, 0};
    for (int byte = 0; byte < 8; ++byte)
        for (int value = 0; value < 256; ++value) {
            SettingBytes d{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
            d[byte] = static_cast<uint8_t>(value);
            SettingBytes back = packSettings(unpackSettings(d));
            d[byte] &= static_cast<uint8_t>(~unused[byte]);
            ASSERT_EQ(back, d) << "byte " << byte << " value " << value;
        }
}

TEST(SettingBytes, OutOfRangeFieldsAreClampedToTheirBits) {
    SettingFields f = unpackSettings({0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E});
    f.monitorVolume = 16;
    f.effectStrength = 0;
    f.musicVolume = -3;
    f.duckLevel = 1000;
    const SettingBytes d = packSettings(f);
    EXPECT_EQ(d[4], 0xBF);  // mode and stereo mix untouched
    EXPECT_EQ(d[3], 0x10);  // strength 1, type 3: no 0xFF
    // Level 1000 becomes 8, stored as 7 << 4, and music -3 becomes 0.
    EXPECT_EQ(d[7], 0x70);
}

TEST(SettingBytes, DecimalTextReadsLikeTheStandardConversionButSaturates) {
    const std::pair<const char*, int> cases[] = {{"12", 12},
                                                 {"  7", 7},
                                                 {"+3", 3},
                                                 {"-4", -4},
                                                 {"", 0},
                                                 {"x1", 0},
                                                 {"9z", 9},
                                                 {"007", 7},
                                                 {"99999999999999999999", 2147483647},
                                                 {"-99999999999", -2147483647 - 1}};
    for (auto [text, value] : cases) EXPECT_EQ(parseDecimal(text), value) << text;
}

TEST(SettingBytes, ConfigurationTextPairsFollowTheStringToLongRules) {
    EXPECT_EQ(configTextToSettings("0f0f4f15bc2c2c3e"),
              (SettingBytes{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E}));
    EXPECT_EQ(configTextToSettings("0F0F4F15BC2C2C3E"), configTextToSettings("0f0f4f15bc2c2c3e"));
    EXPECT_EQ(configTextToSettings(""), SettingBytes{});
    EXPECT_EQ(configTextToSettings("0f0"), (SettingBytes{0x0F}));
    // A blank, a sign, a stop at a non-digit, a bare "0x".
    EXPECT_EQ(configTextToSettings(" f-1g90x"), (SettingBytes{0x0F, 0xFF, 0x00, 0x00}));
}

TEST(Protocol, OutputReportLayoutAndChecksum) {
    uint8_t command[10] = {0x41, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    command[9] = checksum8(command, 9);
    EXPECT_EQ(buildOutputReport(command),
              (Report{0, 0, 0x41, 0, 0, 0x0C, 0x45, 1, 0, 0, 0, 0, 0, 0, 0, 0x42}));
}

TEST(Protocol, InputReportsAreWordsWithTheHighByteFirst) {
    uint8_t memory[16];
    // Each value equals its position, so the result shows the reversal within every group of four:
    // 3 comes first and 12 last.
    for (int i = 0; i < 16; ++i) memory[i] = static_cast<uint8_t>(i);
    const Report b = unpackInputReport(memory);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[4], 7);
    EXPECT_EQ(b[15], 12);

    Report status{0, 2, 0x0F, 0, 0, 0, 0, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E, 0};
    status[14] = static_cast<uint8_t>(2 + 0x0F + 0x0F + 0x4F + 0x15 + 0xBC + 0x2C + 0x2C + 0x3E);
    EXPECT_TRUE(isStatusReport(status));
    EXPECT_EQ(statusSettings(status),
              (std::array<uint8_t, 8>{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E}));
    // One flipped bit in the sum is enough to reject the report.
    status[14] ^= 1;
    EXPECT_FALSE(isStatusReport(status));
    EXPECT_EQ(replyBytes(status)[0], 2);
    // Byte 3 of the report is 0, so the 0x0F here shows that the reply bytes skip the unused gap.
    EXPECT_EQ(replyBytes(status)[2], 0x0F);
}

TEST(Protocol, HexIdentifierText) {
    EXPECT_EQ(atoh("0c45", 4), 0x0C45);
    EXPECT_EQ(atoh("207D", 4), 0x207D);
    // A character that is no hex digit counts as 0 but keeps its place. Text shorter than the
    // given length is filled with zeros on the right, so "4" becomes 0x4000 and not 4.
    EXPECT_EQ(atoh("zz45", 4), 0x0045);
    EXPECT_EQ(atoh("7d", 2), 0x7D);
    EXPECT_EQ(atoh("4", 4), 0x4000);
}

}  // namespace
}  // namespace panel::core
