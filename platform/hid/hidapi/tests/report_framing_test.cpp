#include "platform/hid/hidapi/ReportFraming.h"

#include <gtest/gtest.h>

#include <vector>

using platform::hid::descriptorUsesReportIds;
using platform::hid::frameInputReport;
using platform::hid::PanelReport;

namespace {

std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(0xA0 + i);
    return v;
}

}  // namespace

TEST(ReportFraming, InputReportsBecomeSixteenBytesStartingWithTheReportId) {
    struct Case {
        size_t length;
        bool numbered;
        size_t dataOffset;  // where the first read byte lands
        size_t copied;
    };
    const Case cases[] = {
        {15, false, 1, 15},  // unnumbered 15-byte report: ID 0 in front, fills exactly
        {16, false, 1, 15},  // a longer one is cut to fit
        {8, false, 1, 8},    // a shorter one is padded with zeros
        {16, true, 0, 16},   // numbered: the ID is already the first byte
        {40, true, 0, 16},  {0, false, 1, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = counting(c.length);
        const PanelReport r = frameInputReport(data.data(), data.size(), c.numbered);
        PanelReport expected{};
        for (size_t i = 0; i < c.copied; ++i) expected[c.dataOffset + i] = data[i];
        EXPECT_EQ(r, expected) << "length " << c.length << " numbered " << c.numbered;
    }
    EXPECT_EQ(frameInputReport(nullptr, 15, false), PanelReport{});
}

TEST(ReportFraming, FindsReportIdItemsInDescriptors) {
    // Vendor page, usage 1, collection, 15-byte input and output reports, no report IDs.
    const std::vector<uint8_t> plain = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                        0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x0F, 0x09, 0x01,
                                        0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
    EXPECT_FALSE(descriptorUsesReportIds(plain.data(), plain.size()));

    std::vector<uint8_t> numbered = plain;
    numbered.insert(numbered.begin() + 7, {0x85, 0x01});
    EXPECT_TRUE(descriptorUsesReportIds(numbered.data(), numbered.size()));

    // The data byte 0x85 of a two-byte item is not an item prefix.
    const std::vector<uint8_t> valueLooksLikeId = {0x26, 0x85, 0x00, 0xC0};
    EXPECT_FALSE(descriptorUsesReportIds(valueLooksLikeId.data(), valueLooksLikeId.size()));

    // A long item's data is skipped whole, even when it holds 0x85.
    const std::vector<uint8_t> longItem = {0xFE, 0x02, 0x10, 0x85, 0x01, 0xC0};
    EXPECT_FALSE(descriptorUsesReportIds(longItem.data(), longItem.size()));

    // A truncated item ends the walk without reading past the end.
    const std::vector<uint8_t> truncated = {0x06, 0x00};
    EXPECT_FALSE(descriptorUsesReportIds(truncated.data(), truncated.size()));
    EXPECT_FALSE(descriptorUsesReportIds(nullptr, 10));
}
