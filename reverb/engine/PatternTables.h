#pragma once

// Early-reflection patterns per room type: 20 rows of {left time ms, left gain, left pan,
// right time ms, right gain, right pan}; pan 0 is left, 1 right. Unused rows are zero.
extern const float ReflectionPatternTable[10][20][6];
// Level scale per pattern, used when the taps are exported to the display.
extern const float PatternLevelScale[10];
