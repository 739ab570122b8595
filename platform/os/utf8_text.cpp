#include "platform/os/utf8_text.h"

#include <cstring>

namespace platform::os {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// How far a text is UTF-8: `valid` bytes of whole characters, and whether what follows them is
// only a last character cut short.
struct Utf8Scan {
    std::size_t valid = 0;
    bool cutShort = false;
};

// The bytes that may follow a lead byte in well-formed UTF-8 (RFC 3629): the first continuation's
// range rules out overlong forms (E0 80..9F, F0 80..8F), encoded surrogates (ED A0..BF) and code
// points above U+10FFFF (F4 90..BF); `more` is 0 for a byte that starts no character (a
// continuation byte, C0, C1, F5..FF).
struct LeadByte {
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;
};

LeadByte ReadLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {1};
    if (lead == 0xE0) return {2, 0xA0, 0xBF};
    if (lead == 0xED) return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {2};
    if (lead == 0xF0) return {3, 0x90, 0xBF};
    if (lead == 0xF4) return {3, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {3};
    return {};
}

Utf8Scan ScanUtf8(const std::string& text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    const auto* s = begin;
    bool multiByte = false;
    while (s < end) {
        if (*s < 0x80) {
            ++s;
            continue;
        }
        const auto* start = s;
        const LeadByte lead = ReadLead(*s);
        if (lead.more == 0) return {std::size_t(start - begin), false};
        ++s;
        for (int k = 0; k < lead.more; ++k, ++s) {
            if (s >= end) {
                // A lone lead byte after plain ASCII is how a single-byte text ends in an accented
                // letter ("Caf\xE9"); a lead byte with part of its tail, or one after whole UTF-8
                // characters, is UTF-8 cut to a byte count.
                return {std::size_t(start - begin), multiByte || s - start > 1};
            }
            const unsigned char low = k == 0 ? lead.low : 0x80, high = k == 0 ? lead.high : 0xBF;
            if (*s < low || *s > high) return {std::size_t(start - begin), false};
        }
        multiByte = true;
    }
    return {text.size(), false};
}

std::string Utf8FromWindows1252(const std::string& bytes) {
    // Windows-1252's 0x80..0x9F; the rest of the upper half equals Latin-1.
    static const char16_t k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        AppendUtf8(out, b < 0x80 ? char32_t(b) : b < 0xA0 ? char32_t(k1252[b - 0x80]) : char32_t(b));
    }
    return out;
}

}  // namespace

bool IsUtf8(const std::string& text) {
    return ScanUtf8(text).valid == text.size();
}

std::string CleanUtf8(const std::string& bytes) {
    const Utf8Scan scan = ScanUtf8(bytes);
    if (scan.valid == bytes.size()) return bytes;
    if (scan.cutShort) return bytes.substr(0, scan.valid);
    return Utf8FromWindows1252(bytes);
}

std::string KeptText(const std::string& text, std::size_t maxBytes) {
    const Utf8Scan scan = ScanUtf8(text);
    std::string kept = scan.cutShort ? text.substr(0, scan.valid) : text;
    kept.resize(CutLength(kept, maxBytes));
    return kept;
}

std::size_t CutLength(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    if (!IsUtf8(text)) return maxBytes;
    std::size_t n = maxBytes;
    // Back to the first byte of the character that would be cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void CopyUtf8(const std::string& text, char* into, std::size_t capacity) {
    if (into == nullptr || capacity == 0) return;
    const std::string utf8 = CleanUtf8(text);
    const std::size_t n = CutLength(utf8, capacity - 1);
    std::memcpy(into, utf8.data(), n);
    into[n] = '\0';
}

}  // namespace platform::os
