/*
 * Moves bytes between the 10-byte commands and the 16-byte reports. An incoming report goes
 * through unpackInputReport first, because the status and reply functions index the reordered
 * bytes.
 */
#include "panel/core/Protocol.h"

namespace panel::core {

uint8_t checksum8(const uint8_t* bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

Report buildOutputReport(const uint8_t command[10]) {
    Report r{};
    r[2] = command[0];
    // The vendor identifier 0x0C45, high byte first, whatever the identifier fields hold.
    r[5] = 0x0C;
    r[6] = 0x45;
    // Bytes 1 to 9 land in r[7] to r[15], so the command fills the report to its end.
    for (int i = 1; i < 10; ++i) r[6 + i] = command[i];
    return r;
}

Report unpackInputReport(const uint8_t memory[16]) {
    Report b{};
    // Reverses the bytes within each word: k = 0 reads memory[3], and k = 5 reads memory[6].
    for (size_t k = 0; k < b.size(); ++k) b[k] = memory[(k / 4) * 4 + 3 - k % 4];
    return b;
}

bool isStatusReport(const Report& b) {
    if (b[1] != kStatusCode) return false;
    unsigned sum = b[1] + b[2];
    for (int k = 7; k <= 13; ++k) sum += b[k];
    // The sum is compared modulo 256: with b1 = 2, b2 = 0xFF and zeros elsewhere it is 257, so b14
    // must be 1.
    return b[14] == static_cast<uint8_t>(sum);
}

std::array<uint8_t, 8> statusSettings(const Report& b) {
    return {b[2], b[7], b[8], b[9], b[10], b[11], b[12], b[13]};
}

std::array<uint8_t, 10> replyBytes(const Report& b) {
    return {b[1], b[2], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14]};
}

uint16_t atoh(std::string_view text, int length) {
    auto digit = [&](size_t i) -> unsigned {
        if (i >= text.size()) return 0;
        const char c = text[i];
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        return 0;
    };
    // "0c45" gives 0x0C45 with length 4, but 0x0C with length 2.
    unsigned value = digit(0) * 16 + digit(1);
    if (length > 2) value = value * 256 + digit(2) * 16 + digit(3);
    return static_cast<uint16_t>(value);
}

}  // namespace panel::core
