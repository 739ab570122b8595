/*
 * Computes both checksums a byte at a time, using 256-entry tables built at compile time.
 */
#include "eq/common/CommonChecksum.h"

#include <array>

namespace {
template <class T>
constexpr std::array<T, 256> ReflectedTable(T polynomial) {
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T c = static_cast<T>(i);
        // Eight shifts, one for each bit of the index, low bit first.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<T>((c >> 1) ^ polynomial) : static_cast<T>(c >> 1);
        table[i] = c;
    }
    return table;
}
constexpr auto kCrc32 = ReflectedTable<uint32_t>(0xEDB88320u);
constexpr auto kCrc16 = ReflectedTable<uint16_t>(0xA001u);
}  // namespace

uint32_t CommonCRC32Update(const unsigned char* data, size_t length, uint32_t crc) {
    // To continue over a further block, pass the complement of the previous result, since the
    // return below inverts it.
    for (size_t i = 0; i < length; ++i) crc = kCrc32[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t CommonCRC16Update(const unsigned char* data, size_t length, uint32_t crc) {
    uint32_t low = crc & 0xFFFF;
    for (size_t i = 0; i < length; ++i) low = ((low >> 8) & 0xFF) ^ kCrc16[(low ^ data[i]) & 0xFF];
    return (crc & 0xFFFF0000u) | (low & 0xFFFF);
}
