#pragma once

namespace Kelmora {

// The reverb's parameter numbers: the keys of every program. 0..23 are the host's parameter indexes;
// 24 and 37..41 are internal (kept in programs, chunks and preset files, hidden from the host);
// 25..36 are not used.
enum ParameterIndex : int {
    kDryLevel = 0,
    kWetLevel = 1,
    kRevType = 2,
    kDecay = 3,
    kRoomSize = 4,
    kDiffusion = 5,
    kDensity = 6,
    kAttack = 7,
    kSpread = 8,
    kPredelay = 9,
    kHiRatio = 10,
    kMidRatio = 11,
    kLoRatio = 12,
    kCrossLoMid = 13,
    kCrossMidHi = 14,
    kRoomWidth = 15,
    kModulation = 16,
    kEchoInt = 17,
    kEchoSize = 18,
    kLoCut = 19,
    kHiCut = 20,
    kQuality = 21,
    kDryLevelEnable = 22,
    kWetLevelEnable = 23,
    kBitDepth = 24,
    kCrossDisp1 = 37,
    kCrossDisp2 = 38,
    kLoCutOnOff = 39,
    kHiCutOnOff = 40,
    kIsLocked = 41,
};

// Not a parameter: the index with which the shell tells the editor to refresh the program name.
constexpr int kPresetNameIndex = 154;

// How many parameters the host sees, and how many programs the plug-in has.
constexpr int kHostParameterCount = 24;
constexpr int kProgramCount = 10;

}  // namespace Kelmora
