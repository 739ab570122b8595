#pragma once
// How reports cross between hidraw and the panel's fixed 16-byte form.
//
// The panel's 16 bytes begin with the report-ID byte, as the original platform's HID reads
// and writes do. Output: byte 0 is the report ID (always 0, so the device receives bytes
// 1..15). Input: hidraw returns the report without an ID byte when the device numbers none,
// so a 0 is put in front; a numbered report already starts with its ID. Either way the
// bytes keep the device's order (the panel itself undoes the word order).
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::hid {

inline constexpr size_t kPanelReportSize = 16;
using PanelReport = std::array<uint8_t, kPanelReportSize>;

// The 16 bytes handed to the panel for one input report of `length` bytes read from hidraw.
// Longer reports are cut, shorter ones padded with zeros.
PanelReport frameInputReport(const uint8_t* data, size_t length, bool numberedReports);

// True when a HID report descriptor declares a Report ID item (then every report carries its
// ID as its first byte). Malformed or truncated descriptors are read as far as they go.
bool descriptorUsesReportIds(const uint8_t* descriptor, size_t length);

}  // namespace platform::hid
