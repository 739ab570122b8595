/*
 * Checks a tagged value type from three sides: conversion to each numeric type, the raw tag and
 * bits it holds, and its text on a stream. Values are built by the typed constructors, by Long and
 * UnsignedLong, or by FromBits, which can also make tags outside the known set. The conversion
 * test runs a table whose rows hold one value and its expected results, then handles NaN and minus
 * zero apart. The layout and stream tests compare against the helpers BitsOf and Streamed. The
 * tests share no state, so they can run in any order.
 */
#include "reverb/params/ParameterValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <iomanip>
#include <sstream>

namespace Kelmora {
namespace {

// Zero-extends the 32-bit pattern to 64 bits so that it can be compared directly with GetBits,
// which returns the whole payload.
uint64_t BitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

uint64_t BitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// Uses a fresh stream with default formatting, so floating-point values come out with six
// significant digits: 0.123456791f becomes "0.123457".
std::string Streamed(const ParameterValue& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// There are no columns for long: ToLong and ToUnsignedLong are held to the 32-bit int columns,
// whatever the width of long on the platform.
struct Conversions {
    const char* what;
    ParameterValue value;
    bool toBool;
    int8_t toChar;
    uint8_t toUnsignedChar;
    int32_t toInt;
    uint32_t toUnsignedInt;
    float toFloat;
    double toDouble;
};

TEST(ParameterValueTest, ConversionTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Conversions cases[] = {
        // what, value, bool, char, uchar, int, uint, float, double
        {"char -1", ParameterValue(static_cast<signed char>(-1)), true, -1, 255, -1, 4294967295u, -1.0f,
         -1.0},
        {"char 65", ParameterValue('A'), true, 65, 65, 65, 65u, 65.0f, 65.0},
        {"uchar 200", ParameterValue(static_cast<unsigned char>(200)), true, -56, 200, 200, 200u, 200.0f,
         200.0},
        {"int 200", ParameterValue(200), true, -56, 200, 200, 200u, 200.0f, 200.0},
        {"int 256", ParameterValue(256), true, 0, 0, 256, 256u, 256.0f, 256.0},
        {"int 16777217", ParameterValue(16777217), true, 1, 1, 16777217, 16777217u, 16777216.0f, 16777217.0},
        {"int -1", ParameterValue(-1), true, -1, 255, -1, 4294967295u, -1.0f, -1.0},
        {"uint max", ParameterValue(4294967295u), true, -1, 255, -1, 4294967295u, 4294967296.0f,
         4294967295.0},
        {"long -7", ParameterValue::Long(-7), true, -7, 249, -7, 4294967289u, -7.0f, -7.0},
        {"ulong max", ParameterValue::UnsignedLong(4294967295u), true, -1, 255, -1, 4294967295u,
         4294967296.0f, 4294967295.0},
        {"float 2.9", ParameterValue(2.9f), true, 2, 2, 2, 2u, 2.9f, static_cast<double>(2.9f)},
        {"float -2.9", ParameterValue(-2.9f), true, -2, 254, -2, 4294967294u, -2.9f,
         static_cast<double>(-2.9f)},
        {"float 300.7", ParameterValue(300.7f), true, 44, 44, 300, 300u, 300.7f, static_cast<double>(300.7f)},
        {"float -1.9", ParameterValue(-1.9f), true, -1, 255, -1, 4294967295u, -1.9f,
         static_cast<double>(-1.9f)},
        {"float -1", ParameterValue(-1.0f), true, -1, 255, -1, 4294967295u, -1.0f, -1.0},
        {"float -1.5", ParameterValue(-1.5f), true, -1, 255, -1, 4294967295u, -1.5f, -1.5},
        {"float -0.5", ParameterValue(-0.5f), true, 0, 0, 0, 0u, -0.5f, -0.5},
        {"float 3e9", ParameterValue(3e9f), true, 0, 0, INT32_MIN, 3000000000u, 3e9f, 3e9},
        {"double 2^32", ParameterValue(4294967296.0), true, 0, 0, INT32_MIN, 0u, 4294967296.0f, 4294967296.0},
        {"double -2^31", ParameterValue(-2147483648.0), true, 0, 0, INT32_MIN, 2147483648u, -2147483648.0f,
         -2147483648.0},
        {"double -3e9", ParameterValue(-3e9), true, 0, 0, INT32_MIN, 2147483648u, -3e9f, -3e9},
        {"double 2^31-0.5", ParameterValue(2147483647.5), true, -1, 255, 2147483647, 2147483647u,
         2147483648.0f, 2147483647.5},
        {"double 1e40", ParameterValue(1e40), true, 0, 0, INT32_MIN, 0u,
         std::numeric_limits<float>::infinity(), 1e40},
        {"bool byte 2", ParameterValue::FromBits(ParameterValue::kBool, 2), true, 1, 1, 1, 1u, 1.0f, 1.0},
        {"bool false", ParameterValue(false), false, 0, 0, 0, 0u, 0.0f, 0.0},
        {"tag 0", ParameterValue::FromBits(0, BitsOf(5.0)), false, 0, 0, 0, 0u, 0.0f, 0.0},
        {"tag 10", ParameterValue::FromBits(10, 0xFFFFFFFFFFFFFFFFull), false, 0, 0, 0, 0u, 0.0f, 0.0},
        {"tag -3", ParameterValue::FromBits(-3, 1), false, 0, 0, 0, 0u, 0.0f, 0.0},
    };
    // The comparisons are exact, also for float and double, so a row must state the rounded
    // result: int 16777217 needs 16777216.0f, because a float has 24 bits of precision.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.ToBool(), c.toBool);
        EXPECT_EQ(c.value.ToChar(), c.toChar);
        EXPECT_EQ(c.value.ToUnsignedChar(), c.toUnsignedChar);
        EXPECT_EQ(c.value.ToInt(), c.toInt);
        EXPECT_EQ(c.value.ToLong(), c.toInt);
        EXPECT_EQ(c.value.ToUnsignedInt(), c.toUnsignedInt);
        EXPECT_EQ(c.value.ToUnsignedLong(), c.toUnsignedInt);
        EXPECT_EQ(c.value.ToFloat(), c.toFloat);
        EXPECT_EQ(c.value.ToDouble(), c.toDouble);
    }

    // NaN stays out of the table because it compares unequal to itself, so EXPECT_EQ would fail
    // even on a correct result; isnan is used instead. It counts as true, unlike either zero.
    const ParameterValue notANumber(nan);
    EXPECT_TRUE(notANumber.ToBool());
    EXPECT_EQ(notANumber.ToInt(), INT32_MIN);
    EXPECT_EQ(notANumber.ToUnsignedInt(), 0u);
    EXPECT_TRUE(std::isnan(notANumber.ToFloat()));
    EXPECT_TRUE(ParameterValue(std::nan("")).ToBool());
    EXPECT_EQ(ParameterValue(std::nan("")).ToInt(), INT32_MIN);

    // Minus zero equals plus zero, so EXPECT_EQ could not tell whether the sign was lost; signbit
    // can.
    const ParameterValue minusZero(-0.0f);
    EXPECT_FALSE(minusZero.ToBool());
    EXPECT_TRUE(std::signbit(minusZero.ToFloat()));
    EXPECT_FALSE(ParameterValue(-0.0).ToBool());
}

// A default-constructed value is an int zero, not an untagged one. Assignment has to carry tag and
// payload together, since the bits mean nothing without the right tag.
TEST(ParameterValueTest, TagsLayoutAndAssignment) {
    EXPECT_EQ(ParameterValue(1.0f).GetTag(), ParameterValue::kFloat);
    EXPECT_EQ(ParameterValue(1).GetTag(), ParameterValue::kInt);
    EXPECT_EQ(ParameterValue(true).GetTag(), ParameterValue::kBool);
    EXPECT_EQ(ParameterValue(1.0).GetTag(), ParameterValue::kDouble);
    EXPECT_EQ(ParameterValue().GetTag(), ParameterValue::kInt);
    EXPECT_EQ(ParameterValue().GetBits(), 0u);

    // 16 bytes: tag, four zero bytes, the value.
    const ParameterValue v(1.5f);
    unsigned char raw[16];
    std::memcpy(raw, &v, sizeof raw);  // NOLINT(bugprone-undefined-memory-manipulation): reads the bytes only
    int32_t tag;
    std::memcpy(&tag, raw, 4);
    EXPECT_EQ(tag, ParameterValue::kFloat);
    // The OR is zero only if all four padding bytes are zero, so stray bytes there would show up.
    EXPECT_EQ(raw[4] | raw[5] | raw[6] | raw[7], 0);
    // Only the low half is compared, as a float fills just 32 of the 64 payload bits.
    EXPECT_EQ(v.GetBits() & 0xFFFFFFFFu, BitsOf(1.5f));

    ParameterValue target(7);
    // Assigning through a reference to the same object tests self-assignment, which must leave tag
    // and value intact.
    ParameterValue& self = target;
    target = self;
    EXPECT_EQ(target.GetTag(), ParameterValue::kInt);
    EXPECT_EQ(target.ToInt(), 7);
    target = ParameterValue(2.5);
    EXPECT_EQ(target.GetTag(), ParameterValue::kDouble);
    EXPECT_EQ(target.GetBits(), BitsOf(2.5));
}

// Both char kinds print as characters, not numbers, and an unknown tag prints as empty text.
TEST(ParameterValueTest, StreamInserterFollowsTheStream) {
    EXPECT_EQ(Streamed(ParameterValue('A')), "A");
    EXPECT_EQ(Streamed(ParameterValue(static_cast<unsigned char>('z'))), "z");
    EXPECT_EQ(Streamed(ParameterValue(-12)), "-12");
    EXPECT_EQ(Streamed(ParameterValue(4294967295u)), "4294967295");
    EXPECT_EQ(Streamed(ParameterValue::Long(-1)), "-1");
    EXPECT_EQ(Streamed(ParameterValue(1.8f)), "1.8");
    EXPECT_EQ(Streamed(ParameterValue(40.0f)), "40");
    EXPECT_EQ(Streamed(ParameterValue(0.123456791f)), "0.123457");
    EXPECT_EQ(Streamed(ParameterValue(2.5)), "2.5");
    EXPECT_EQ(Streamed(ParameterValue(true)), "1");
    EXPECT_EQ(Streamed(ParameterValue::FromBits(0, 123)), "");
    EXPECT_EQ(Streamed(ParameterValue::FromBits(10, 123)), "");

    // The inserter must honour flags and width already set on the stream. The unknown tag is
    // padded to three spaces, which with the separator makes four before the bar. If it wrote
    // nothing at all, the width would pass on to '|' and only three spaces would appear.
    std::ostringstream formatted;
    formatted << std::hex << ParameterValue(255) << ' ' << std::boolalpha << ParameterValue(true) << ' '
              << std::setw(3) << ParameterValue::FromBits(10, 0) << '|';
    EXPECT_EQ(formatted.str(), "ff true    |");
}

}  // namespace
}  // namespace Kelmora
