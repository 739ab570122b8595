#pragma once
// The request/reply protocol's byte layouts: 10-byte commands in 16-byte output reports, and
// input reports that arrive as four 32-bit little-endian words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace panel::core {

using Report = std::array<uint8_t, 16>;

inline constexpr uint32_t kInputReportMessage = 0x464;
inline constexpr uintptr_t kInputReportWParam = 254;
inline constexpr uint8_t kStatusCode = 2;

// Low 8 bits of the sum of `count` bytes.
uint8_t checksum8(const uint8_t* bytes, size_t count);

// Output report: 00 00 d0 00 00 0C 45 d1..d9.
Report buildOutputReport(const uint8_t command[10]);

// Report bytes b0..b15 from the 16 bytes as they lie in memory: b(k) is bits
// 31-8(k mod 4) .. 24-8(k mod 4) of little-endian word k div 4.
Report unpackInputReport(const uint8_t memory[16]);

// b1 = 2 with b14 the sum of b1, b2, b7..b13.
bool isStatusReport(const Report& b);
// d1..d8 of a status report: b2, b7..b13.
std::array<uint8_t, 8> statusSettings(const Report& b);
// r0..r9 of a reply: b1, b2, b7..b14.
std::array<uint8_t, 10> replyBytes(const Report& b);

// Two or four hexadecimal characters to a number; any other character counts as 0, and so
// does a character missing from a short text.
uint16_t atoh(std::string_view text, int length);

}  // namespace panel::core
