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

}  // namespace

bool IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    while (s < end) {
        if (*s < 0x80) {
            ++s;
            continue;
        }
        int more = (*s & 0xE0) == 0xC0 ? 1 : (*s & 0xF0) == 0xE0 ? 2 : (*s & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0 || *s == 0xC0 || *s == 0xC1 || *s > 0xF4) return false;
        ++s;
        for (; more > 0; --more, ++s)
            if (s >= end || (*s & 0xC0) != 0x80) return false;
    }
    return true;
}

std::string Utf8FromWindows1252(const std::string& bytes) {
    if (IsUtf8(bytes)) return bytes;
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
    const std::string utf8 = Utf8FromWindows1252(text);
    const std::size_t n = CutLength(utf8, capacity - 1);
    std::memcpy(into, utf8.data(), n);
    into[n] = '\0';
}

}  // namespace platform::os
