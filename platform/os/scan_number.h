#pragma once
// One whole number read from the front of a text the way the C library's scanf reads "%d" and "%x",
// without its undefined behaviour: scanf may do anything with a number too large for its target,
// and the sanitizers cannot see inside the C library. Text formats that were defined by what scanf
// accepts keep their meaning through this.
#include <cstdint>

namespace platform::os {

struct ScannedNumber {
    // scanf's count: -1 when the text holds nothing but blanks (EOF), 0 when something other than
    // a number stands where the number should be, 1 when a number was read.
    int status = -1;
    // The number modulo 2^32 (a minus sign negates in two's complement), so every text has a defined
    // value and one that fits 32 bits reads exactly as scanf reads it.
    uint32_t value = 0;
    // Just past the number (past the blanks when nothing was read).
    const char* end = nullptr;
};

// Skips blanks (the "C" locale's isspace), reads an optional sign and, in base 16, an optional "0x"
// or "0X", then as many digits of `base` (10 or 16) as follow. Whatever follows the digits is left.
ScannedNumber ScanNumber(const char* text, int base);

}  // namespace platform::os
