/*
 * Converts settings between three forms: named field values, eight packed bytes and hexadecimal
 * text. The bytes stand in the middle: fields are packed into them and unpacked from them, and the
 * text is written from and parsed into them. The functions share no state and report no errors;
 * input out of range or malformed is clamped or read as far as it makes sense.
 */
#include "panel/core/SettingBytes.h"

#include <algorithm>
#include <climits>

namespace panel::core {

namespace {

int bits(uint8_t byte, int shift, int width) {
    return (byte >> shift) & ((1 << width) - 1);
}
bool bit(uint8_t byte, int shift) {
    return (byte >> shift) & 1;
}

// Clamps before narrowing: 300 becomes 15, where a bare cast would give 0x2C and set a bit outside
// the volume's four.
uint8_t volume(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 15));
}
// Shown 1 to 8 become 0 to 7; a 0 is first raised to 1 and a 9 lowered to 8.
uint8_t shownMinusOne(int v) {
    return static_cast<uint8_t>(std::clamp(v, 1, 8) - 1);
}
uint8_t flag(bool on, int shift) {
    return static_cast<uint8_t>((on ? 1 : 0) << shift);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The standard string-to-long conversion in base 16 over a short text.
long hexToLong(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // The prefix is skipped only if a digit follows it, which takes three characters. In a
    // two-character pair "0x" is therefore read as 0, stopping at the x.
    if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hexDigit(s[i + 2]) >= 0)
        i += 2;
    long value = 0;
    for (; i < s.size() && hexDigit(s[i]) >= 0; ++i) value = value * 16 + hexDigit(s[i]);
    return negative ? -value : value;
}

}  // namespace

// For example d[6] = 0xB5 gives effect volume 5, duck threshold 3 + 1 = 4 and the microphone mute
// on.
SettingFields unpackSettings(const SettingBytes& d) {
    SettingFields f;
    f.dryVolume = bits(d[0], 0, 4);
    f.dryMute = bit(d[0], 7);
    f.wetVolume = bits(d[1], 0, 4);
    f.wetMute = bit(d[1], 7);
    f.auxVolume = bits(d[2], 0, 4);
    f.auxMix = bit(d[2], 6);
    f.auxMute = bit(d[2], 7);
    f.effectStrength = bits(d[3], 0, 3) + 1;
    f.effectType = bits(d[3], 3, 3) + 1;
    f.monitorVolume = bits(d[4], 0, 4);
    f.mode = bits(d[4], 4, 3);
    f.stereoMix = bit(d[4], 7);
    f.recordVolume = bits(d[5], 0, 4);
    f.duckSpeed = bits(d[5], 4, 3) + 1;
    f.recordMute = bit(d[5], 7);
    f.effectVolume = bits(d[6], 0, 4);
    f.duckThreshold = bits(d[6], 4, 3) + 1;
    f.micMute = bit(d[6], 7);
    f.musicVolume = bits(d[7], 0, 4);
    f.duckLevel = bits(d[7], 4, 3) + 1;
    f.musicMute = bit(d[7], 7);
    return f;
}

// The inverse of unpackSettings for values in range; the two must change together. Bits that
// belong to no field, such as bits 4 to 6 of d[0] and bits 6 and 7 of d[3], come out as 0.
SettingBytes packSettings(const SettingFields& f) {
    SettingBytes d{};
    d[0] = volume(f.dryVolume) | flag(f.dryMute, 7);
    d[1] = volume(f.wetVolume) | flag(f.wetMute, 7);
    d[2] = volume(f.auxVolume) | flag(f.auxMix, 6) | flag(f.auxMute, 7);
    d[3] = shownMinusOne(f.effectStrength) | static_cast<uint8_t>(shownMinusOne(f.effectType) << 3);
    d[4] =
        volume(f.monitorVolume) | static_cast<uint8_t>(std::clamp(f.mode, 0, 7) << 4) | flag(f.stereoMix, 7);
    d[5] = volume(f.recordVolume) | static_cast<uint8_t>(shownMinusOne(f.duckSpeed) << 4) |
           flag(f.recordMute, 7);
    d[6] = volume(f.effectVolume) | static_cast<uint8_t>(shownMinusOne(f.duckThreshold) << 4) |
           flag(f.micMute, 7);
    d[7] =
        volume(f.musicVolume) | static_cast<uint8_t>(shownMinusOne(f.duckLevel) << 4) | flag(f.musicMute, 7);
    return d;
}

int parseDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value here keeps a long run of digits from overflowing. The limit is one
        // above INT_MAX so that INT_MIN can still be reached after negation; the last clamp brings
        // a positive value back to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string settingsToConfigText(const SettingBytes& d) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(16);
    for (uint8_t b : d) {
        // High half first and leading zeros kept, so 0x0F gives "0f" and the pairs stay at fixed
        // positions.
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

SettingBytes configTextToSettings(std::string_view text) {
    SettingBytes d{};
    for (size_t i = 0; i < d.size(); ++i) {
        const size_t pos = 2 * i;
        // substr throws for a start beyond the end, so a short text must stop here; the remaining
        // bytes stay 0.
        if (pos >= text.size()) break;
        // A single last character is read alone, so "5" gives 5, and "-1" gives 0xFF through the
        // mask.
        d[i] = static_cast<uint8_t>(hexToLong(text.substr(pos, 2)) & 0xFF);
    }
    return d;
}

}  // namespace panel::core
