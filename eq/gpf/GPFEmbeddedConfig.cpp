/*
 * Finds the value of a key inside a fixed-length text block and hands it out as text, a
 * four-character code or an integer. FindValue locates the value, GPFGetEmbeddedStringIn copies it
 * up to its terminator, and the two numeric forms convert that copy in a local buffer. The last
 * three functions run the same code on the library's own block. Nothing is cached, so every lookup
 * searches the block again from its start.
 */
#include "eq/gpf/GPFEmbeddedConfig.h"

#include <cctype>
#include <cstring>

namespace GenericPluginFramework {
namespace {

bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Offset of the value of key (just after its '='), or -1. The rules follow the block's layout: an
// occurrence at offset 0 ends the search; one preceded by a letter or digit is the tail of a longer word.
long FindValue(const char* block, size_t length, const char* key) {
    const size_t n = std::strlen(key);
    if (n == 0) return -1;
    size_t offset = 0;
    while (offset < length) {
        const void* hit = memmem(block + offset, length - offset, key, n);
        if (hit == nullptr) return -1;
        const size_t at = static_cast<const char*>(hit) - block;
        // A real key has at least the opening tag in front of it. This return also keeps block[at
        // - 1] below from reading before the block.
        if (at == 0) return -1;
        const size_t end = at + n;
        // A key that touches the end of the block has no room for '=', and block[end] below would
        // be out of bounds.
        if (end >= length) return -1;
        if (IsWordCharacter(block[at - 1])) {
            offset = end;
        } else if (block[end] == '=') {
            return static_cast<long>(end + 1);
        } else {
            offset = end + n;
        }
    }
    return -1;
}

}  // namespace

bool GPFGetEmbeddedStringIn(const char* block, size_t blockLength, const char* key, char* out,
                            size_t capacity) {
    if (block == nullptr || key == nullptr || out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    const long start = FindValue(block, blockLength, key);
    if (start < 0 || static_cast<size_t>(start) >= blockLength) return false;
    size_t i = static_cast<size_t>(start);
    size_t written = 0;
    // A comma ends an entry and '<' begins the closing tag. An entry with no comma after it runs
    // on through the padding blanks up to that '<', and the blanks become part of its value.
    while (i < blockLength && block[i] != ',' && block[i] != '<' && block[i] != '\0') {
        // One byte stays reserved for the NUL: a capacity of 4 takes "abc" but refuses "abcd".
        if (written + 1 >= capacity) {
            out[0] = '\0';
            return false;  // does not fit: report it missing rather than cut it
        }
        out[written++] = block[i++];
    }
    out[written] = '\0';
    if (i >= blockLength || block[i] == '\0') {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool GPFGetEmbeddedFourCharCodeIn(const char* block, size_t blockLength, const char* key, int32_t* out) {
    char value[132];
    if (out == nullptr || !GPFGetEmbeddedStringIn(block, blockLength, key, value, sizeof(value)))
        return false;
    // The first character goes into the high byte, so "ABCD" gives 0x41424344 on any byte order.
    if (std::strlen(value) != 4) return false;
    const auto* c = reinterpret_cast<const unsigned char*>(value);
    *out = static_cast<int32_t>(static_cast<uint32_t>(c[0]) << 24 | static_cast<uint32_t>(c[1]) << 16 |
                                static_cast<uint32_t>(c[2]) << 8 | static_cast<uint32_t>(c[3]));
    return true;
}

bool GPFGetEmbeddedLongIn(const char* block, size_t blockLength, const char* key, int32_t* out) {
    char value[128] = {};
    if (out == nullptr || !GPFGetEmbeddedStringIn(block, blockLength, key, value, sizeof(value)))
        return false;
    // "%d" semantics without the locale: blanks, an optional sign, digits; no digits gives 0.
    const char* p = value;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p++ - '0');
        // The cap is one above INT32_MAX so that the negative end stays reachable: "-99999999999"
        // gives -2147483648, while "99999999999" is lowered to 2147483647 below. Capping at each
        // digit also keeps the int64_t from overflowing on long digit runs.
        if (number > 0x80000000LL) number = 0x80000000LL;  // saturate: the block's values are small
    }
    if (negative) number = -number;
    if (number > INT32_MAX) number = INT32_MAX;
    *out = static_cast<int32_t>(number);
    return true;
}

bool GPFGetEmbeddedString(const char* key, char* out, size_t capacity) {
    return GPFGetEmbeddedStringIn(g_GPFEmbeddedConfiguration, kGPFEmbeddedBlockLength, key, out, capacity);
}

bool GPFGetEmbeddedFourCharCode(const char* key, int32_t* out) {
    return GPFGetEmbeddedFourCharCodeIn(g_GPFEmbeddedConfiguration, kGPFEmbeddedBlockLength, key, out);
}

bool GPFGetEmbeddedLong(const char* key, int32_t* out) {
    return GPFGetEmbeddedLongIn(g_GPFEmbeddedConfiguration, kGPFEmbeddedBlockLength, key, out);
}

}  // namespace GenericPluginFramework
