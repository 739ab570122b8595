#pragma once

// Early-reflection patterns per room type: 20 rows of {left time ms, left gain, left pan,
// right time ms, right gain, right pan}; pan 0 is left, 1 right. Unused rows are zero.
extern const float ReflectionPatternTable[10][20][6];
// Level scale per pattern, used when the taps are exported to the display.
extern const float PatternLevelScale[10];

// One row per room type, eleven columns: comb base length (T0 x size + T1 ms), comb length
// ratio (T2 x size + T3), comb pairs added at full density, base of the geometric comb
// spacing, taper strength, allpass base length (T7 x size + T8 ms), allpass pairs at full
// density, loop gain factor of the modulation delay.
extern const float ReverbTypeTable[10][11];
