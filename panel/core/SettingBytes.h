#pragma once
// The interface's eight setting bytes d1..d8 and the values they carry, the decimal text of the
// number fields, and the 16-digit configuration text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace panel::core {

using SettingBytes = std::array<uint8_t, 8>;

// Field values as the controls show them: volumes 0..15, effect type and strength and the
// three ducking values 1..8 (stored as shown - 1), the working mode 0..7 (5 buttons use 0..5).
struct SettingFields {
    int dryVolume = 0, wetVolume = 0, auxVolume = 0;
    bool dryMute = false, wetMute = false, auxMix = false, auxMute = false;
    int effectStrength = 1, effectType = 1;
    int monitorVolume = 0, mode = 0;
    bool stereoMix = false;
    int recordVolume = 0, duckSpeed = 1;
    bool recordMute = false;
    int effectVolume = 0, duckThreshold = 1;
    bool micMute = false;
    int musicVolume = 0, duckLevel = 1;
    bool musicMute = false;
    bool operator==(const SettingFields&) const = default;
};

SettingFields unpackSettings(const SettingBytes& d);

// Packs the fields; each is clamped to what its bits can hold (volumes 0..15, shown values
// 1..8, mode 0..7), so an out-of-range value never spills into a neighbouring field. Every
// value the interface can report packs back to the same bits.
SettingBytes packSettings(const SettingFields& f);

// A number field's text as a decimal integer: leading blanks and one sign allowed, reading
// stops at the first non-digit, no digits give 0; values beyond int saturate.
int parseDecimal(std::string_view text);

// The eight bytes as 16 lower-case hexadecimal digits, d1 first.
std::string settingsToConfigText(const SettingBytes& d);

// Each two-character pair read as a base-16 number by the standard string-to-long rules
// (blanks, a sign and a "0x" prefix accepted, reading stops at a non-digit, no digits give 0);
// the low 8 bits are the byte. Pairs at or beyond the end of a short text give 0.
SettingBytes configTextToSettings(std::string_view text);

}  // namespace panel::core
