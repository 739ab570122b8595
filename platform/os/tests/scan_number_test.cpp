#include "platform/os/scan_number.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::os::ScanNumber;

struct ScanCase {
    const char* text;
    int base;
    int status;
    uint32_t value;
    size_t consumed;  // characters up to `end`
};

// What scanf's "%d" and "%x" give for each text; the last rows overflow 32 bits, where scanf has
// no defined answer and ScanNumber keeps the number modulo 2^32.
const ScanCase kCases[] = {
    {"", 16, -1, 0, 0},
    {" \t\n", 16, -1, 0, 3},
    {"zz", 16, 0, 0, 0},
    {"+", 10, 0, 0, 0},
    {"- 1", 10, 0, 0, 0},
    {"x1", 16, 0, 0, 0},
    {"ff", 10, 0, 0, 0},
    {"ffffff80", 16, 1, 0xffffff80u, 8},
    {"  +12ab rest", 16, 1, 0x12ab, 7},
    {" +12ab", 10, 1, 12, 4},
    {"0x1G", 16, 1, 1, 3},
    {"0X1f", 16, 1, 0x1f, 4},
    {"0xg", 16, 1, 0, 1},  // "0x" without a digit: the "0" is the number
    {"0x", 10, 1, 0, 1},
    {"-0x1f", 16, 1, 0xffffffe1u, 5},
    {"-1", 16, 1, 0xffffffffu, 2},
    {"-1", 10, 1, 0xffffffffu, 2},
    {"-2147483648", 10, 1, 0x80000000u, 11},
    {"2147483647", 10, 1, 0x7fffffffu, 10},
    {"2147483648", 10, 1, 0x80000000u, 10},
    {"4294967296", 10, 1, 0, 10},
    {"100000000", 16, 1, 0, 9},
    {"123456789abcdef0123456789abcdef", 16, 1, 0x89abcdefu, 31},
    {"99999999999999999999999999", 10, 1, 0xe3ffffffu, 26},
};

TEST(ScanNumber, ReadsLikeScanfWithADefinedValueForEveryText) {
    for (const ScanCase& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" base " + std::to_string(c.base));
        const auto scanned = ScanNumber(c.text, c.base);
        EXPECT_EQ(scanned.status, c.status);
        if (c.status == 1) EXPECT_EQ(scanned.value, c.value);
        EXPECT_EQ(scanned.end, c.text + c.consumed);
    }
}

TEST(ScanNumber, NullTextIsEndOfText) {
    EXPECT_EQ(ScanNumber(nullptr, 10).status, -1);
}

}  // namespace
