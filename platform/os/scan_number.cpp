#include "platform/os/scan_number.h"

namespace platform::os {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c, int base) {
    int digit = 99;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

}  // namespace

ScannedNumber ScanNumber(const char* text, int base) {
    ScannedNumber result;
    if (text == nullptr || (base != 10 && base != 16)) return result;
    const char* p = text;
    while (isBlank(*p)) ++p;
    result.end = p;
    if (*p == 0) return result;  // EOF: nothing to convert

    result.status = 0;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // "0x" belongs to a hexadecimal number; without digits after it, the "0" alone is the number.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2], 16) >= 0) p += 2;

    uint32_t value = 0;  // unsigned arithmetic wraps: the value is the number modulo 2^32
    const char* digits = p;
    for (int digit; (digit = digitValue(*p, base)) >= 0; ++p) {
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    if (p == digits) return result;  // no digit: a bare sign or another character
    result.status = 1;
    result.value = negative ? 0u - value : value;
    result.end = p;
    return result;
}

}  // namespace platform::os
