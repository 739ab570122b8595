// What a user may type into a value field or a host's text entry, per kind of control: a whole
// number in the control's terms ("k" for thousands, a decimal comma, the unit after it), or a word
// the control shows. Anything else is refused whole, never read in part. Shared by the value
// window's test (the program's TextToValue) and the host's (effString2Parameter).
#pragma once

#include <cmath>

#include "reverb/programs/ParameterIndex.h"

namespace Kelmora::typedtexts {

struct Case {
    int index;
    const char* typed;
    bool read;
    float plain;  // the value read, when it is read
};

inline const float kPlus6dB = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
inline const float kMinus96dB = static_cast<float>(std::pow(10.0, -96.0 / 20.0));

inline const Case kCases[] = {
    // Levels in decibels; "-oo" is the minimum, as shown, also with its unit.
    {kWetLevel, "-6 dB", true, 0.501187f},
    {kWetLevel, "6", true, kPlus6dB},
    {kWetLevel, "-oo", true, kMinus96dB},
    {kDryLevel, " -OO dB ", true, kMinus96dB},
    {kDryLevel, "-oodB", true, kMinus96dB},
    {kWetLevel, "-6,5", true, 0.473151f},
    {kWetLevel, "-1,50 dB", true, 0.841395f},
    {kWetLevel, "-1,000", false, 0.0f},  // -1 or -1000: refused, not taken as either
    {kWetLevel, "-6,000 dB", false, 0.0f},
    {kWetLevel, "0x10", false, 0.0f},
    {kWetLevel, "-6.0.2", false, 0.0f},
    // Times.
    {kDecay, "2.5", true, 2.5f},
    {kDecay, "2,5", true, 2.5f},
    {kDecay, "2.5 s", true, 2.5f},
    {kDecay, "1,25 s", true, 1.25f},
    {kDecay, "0,250", true, 0.25f},  // no thousands begin with 0
    {kDecay, "1.000", true, 1.0f},   // a point is always decimal
    {kDecay, "1,000", false, 0.0f},
    {kDecay, "1,000.5", false, 0.0f},
    {kDecay, "2.5.6", false, 0.0f},
    {kDecay, "2.5x", false, 0.0f},
    {kDecay, "1e1", false, 0.0f},
    {kDecay, "inf", false, 0.0f},
    {kPredelay, "12 ms", true, 12.0f},
    {kPredelay, "12 s", false, 0.0f},
    // Frequencies: thousands, with or without the unit; "off" at the end that shows it.
    {kHiCut, "2k", true, 2000.0f},
    {kHiCut, "1.5 kHz", true, 1500.0f},
    {kHiCut, "1,5k", true, 1500.0f},
    {kHiCut, "12000Hz", true, 12000.0f},
    {kHiCut, "2 k Hz", true, 2000.0f},
    {kHiCut, "2k Hz", true, 2000.0f},
    {kHiCut, "2 kHz", true, 2000.0f},
    {kHiCut, " 2500 hz ", true, 2500.0f},
    {kHiCut, "2,5 kHz", true, 2500.0f},
    {kHiCut, "1,000 Hz", false, 0.0f},
    {kHiCut, "1,000", false, 0.0f},
    {kHiCut, "12,000", false, 0.0f},
    {kHiCut, "2,500k", false, 0.0f},
    {kHiCut, "2 000", false, 0.0f},
    {kHiCut, "Off", true, 20000.0f},
    {kLoCut, "off", true, 20.0f},
    {kCrossLoMid, "0x10", false, 0.0f},
    {kCrossLoMid, "800 Hz junk", false, 0.0f},
    // Percentages and other units.
    {kDiffusion, "12,5 %", true, 12.5f},
    {kDiffusion, "1,5", true, 1.5f},
    {kDiffusion, "1,000 %", false, 0.0f},
    {kDiffusion, "1,000", false, 0.0f},
    {kEchoInt, "off", true, 0.0f},
    {kModulation, "OFF%", true, 0.0f},
    {kRoomSize, "40 mtr", true, 40.0f},
    {kHiRatio, "0.6x", true, 0.6f},
    // The degree sign as typed on this system (UTF-8) and as older hosts send it.
    {kRoomWidth, "90\u00b0", true, 90.0f},
    {kRoomWidth, "90 \xB0", true, 90.0f},
    // Switches: their words and whole numbers only.
    {kQuality, "Low", true, 0.0f},
    {kQuality, "high", true, 1.0f},
    {kQuality, "1", true, 1.0f},
    {kQuality, "1.5", false, 0.0f},
    {kQuality, "0x1", false, 0.0f},
    {kQuality, "1,000", false, 0.0f},
    {kQuality, "1,0", true, 1.0f},
    {kPredelay, "12,5 ms", true, 12.5f},
    {kPredelay, "1,000 ms", false, 0.0f},
    {kPredelay, "1,000", false, 0.0f},
    {kDryLevelEnable, "on", true, 1.0f},
    {kDryLevelEnable, "off", true, 0.0f},
    // Room types are chosen from their list, never typed.
    {kRevType, "small", false, 0.0f},
    {kRevType, "1", false, 0.0f},
    // Nothing, or only blanks.
    {kDecay, "", false, 0.0f},
    {kDecay, "  ", false, 0.0f},
};

}  // namespace Kelmora::typedtexts
