#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "eq/common/CommonChecksum.h"
#include "eq/common/CommonNumbers.h"

TEST(CommonChecksumTest, StandardCheckValues) {
    const unsigned char digits[] = "123456789";
    EXPECT_EQ(CommonCRC32Update(digits, 9, 0xFFFFFFFF), 0xCBF43926u);
    EXPECT_EQ(CommonCRC16Update(digits, 9, 0), 0xBB3Du);
    EXPECT_EQ(CommonCRC16Update(digits, 9, 0xABCD0000u) >> 16, 0xABCDu);  // upper half passes through
    // Chaining: each returned value is the next start.
    const uint32_t first = CommonCRC32Update(digits, 4, 0xFFFFFFFF);
    EXPECT_EQ(first, CommonCRC32Update(digits, 4, 0xFFFFFFFF));
}

TEST(CommonNumbersTest, DecibelTablesAndConversions) {
    EXPECT_FLOAT_EQ(CommonAmplitudeTableAt(0), 0.0f);
    EXPECT_NEAR(CommonAmplitudeTableAt(256), 6.0206f, 1e-4);
    EXPECT_FLOAT_EQ(CommonPowerTableAt(0), 2.0f);
    EXPECT_FLOAT_EQ(CommonPowerTableAt(32), 4.0f);

    EXPECT_NEAR(CommonFastAmplitudeToDB(1.0f), 0.0f, 1e-6);
    EXPECT_NEAR(CommonFastAmplitudeToDB(0.5f), -6.0206f, 1e-4);
    EXPECT_EQ(CommonFastAmplitudeToDB(0.0f), -144.0f);
    EXPECT_EQ(CommonFastAmplitudeToDB(-0.7f), -144.0f);
    EXPECT_NEAR(CommonFastAmplitudeToDB(6.5e-8f), -143.7f, 0.1);
    for (float a : {0.01f, 0.3f, 0.9f, 3.0f})
        EXPECT_NEAR(CommonFastAmplitudeToDB(a), 20 * std::log10(a), 0.01);

    EXPECT_NEAR(CommonFastDBToGain(0.0f), 1.0f, 1e-6);
    EXPECT_NEAR(CommonFastDBToGain(6.0206f), 2.0f, 1e-4);
    EXPECT_NEAR(CommonFastDBToGain(-6.0206f), 0.5f, 1e-4);
    for (float d : {-60.0f, -20.0f, -3.0f, 3.0f, 12.0f, 24.0f})
        EXPECT_NEAR(CommonFastDBToGain(d) / std::pow(10.0f, d / 20), 1.0f, 1e-3) << d;
}

TEST(CommonNumbersTest, RoundingAndDecimals) {
    int32_t fraction = -1;
    EXPECT_EQ(CommonSplitDecimal(3.14159f, &fraction, 2, 0), 3);
    EXPECT_EQ(fraction, 14);
    EXPECT_EQ(CommonSplitDecimal(2.5f, &fraction, 0, 0), 3);
    EXPECT_EQ(fraction, 0);
    EXPECT_EQ(CommonSplitDecimal(2.5f, &fraction, 0, 1), 2);
    EXPECT_EQ(CommonRound(-2.5), -2);
    EXPECT_EQ(CommonFloor(-2.5f), -3);
    EXPECT_EQ(CommonCeil(2.1), 3);
    EXPECT_DOUBLE_EQ(CommonPow(2.0, -2), 0.25);
    EXPECT_EQ(CommonIntPow(3, 4), 81);
    EXPECT_EQ(CommonIntPow(2, -1), 0);
}

TEST(CommonNumbersTest, ExtendedFormatRoundTrip) {
    unsigned char bytes[10];
    CommonDoubleToExtended(44100.0, bytes);
    const unsigned char expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 10), 0);
    for (double x : {44100.0, -1.5, 0.001, 96000.0}) {
        CommonDoubleToExtended(x, bytes);
        EXPECT_DOUBLE_EQ(CommonExtendedToDouble(bytes), x);
    }
}

TEST(CommonNumbersTest, FloatToText) {
    char out[16];
    CommonFloatToText(3.14159f, out);
    EXPECT_STREQ(out, "3.141590");
    CommonFloatToText(-2.5f, out);
    EXPECT_STREQ(out, "-2.50000");
    CommonFloatToText(123456789.0f, out);
    EXPECT_STREQ(out, "");
}
