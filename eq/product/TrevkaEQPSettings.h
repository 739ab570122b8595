// The record through which the equalizer's parameters reach the filter cascade. The algorithm
// keeps one up to date, the editor keeps a snapshot for its response display, and the factory
// "Flat" record is the editor's starting point. Plain data: copied by value, no pointers.
#pragma once

#include <cstdint>

namespace GenericPluginFramework {

constexpr int kTrevkaEQSectionCount = 10;  // 7 bands, then loudness low, loudness high, treble
constexpr int kTrevkaEQBandCount = 7;

// Filter types, numbered the same in parameters, record and cascade.
enum TrevkaEQFilterType : int32_t { kTypePeak = 0, kTypeLowShelf = 1, kTypeHighShelf = 2, kTypeNotch = 3 };

struct TrevkaEQPSection {
    float frequency;  // Hz
    float width;      // octaves (peak), slope index 0-3 (shelves), quality factor (notch)
    float gain;       // dB
};

struct TrevkaEQPSettings {
    float inLeft, inRight, outLeft, outRight;  // dB
    int32_t softSat;
    int32_t joystick;
    float loudness;  // dB, fixed sections 7 and 8
    float treble;    // dB, fixed section 9
    TrevkaEQPSection section[2][kTrevkaEQSectionCount];
    int32_t type[2][kTrevkaEQSectionCount];
    int32_t active[2][kTrevkaEQSectionCount];
    char name[64];
    int32_t link;
};

// The read-only "Flat" record the editor starts from.
extern const TrevkaEQPSettings kTrevkaEQFlatSettings;

}  // namespace GenericPluginFramework
