#pragma once

// What each of the ten room types (Rev Type 0..9) sets of the late network. Lengths are in
// milliseconds and scale with the stored room size: length = slope x size + offset.
struct RoomType {
    float combBaseSlope, combBaseOffset;        // comb base length B
    float combRatioSlope, combRatioOffset;      // ratio R of the longest to the base comb length
    float combPairsAtFullDensity;               // comb pairs added at density 1
    float combSpacingBase;                      // base P of the geometric spacing of the combs
    float taperStrength;                        // input compensation of short combs, also in Gin
    float allpassBaseSlope, allpassBaseOffset;  // allpass base length AB
    float allpassPairsAtFullDensity;
    float modulationLoopGain;  // loop gain factor of the modulation delay
};

extern const RoomType kRoomTypes[10];
