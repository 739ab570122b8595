// Small numeric services: fast decibel conversions for meters, rounding and integer powers,
// decimal splitting, the 80-bit extended format and a compact float-to-text.
#pragma once

#include <cstdint>

float CommonFastAmplitudeToDB(float amplitude);
float CommonFastDBToGain(float dB);

int64_t CommonRound(float x);
int64_t CommonRound(double x);
int64_t CommonFloor(float x);
int64_t CommonFloor(double x);
int64_t CommonCeil(float x);
int64_t CommonCeil(double x);
float CommonCeilValue(float x);
int32_t CommonAbs(int32_t x);
double CommonPow(double x, int32_t n);
int32_t CommonIntPow(int32_t x, int32_t n);
double CommonIntPow(double x, int32_t n);
// Returns the integer part of x scaled to `digits` decimals (mode 0 nearest, 1 down, 2 up);
// *fraction receives the decimals.
int32_t CommonSplitDecimal(float x, int32_t* fraction, int32_t digits, int32_t mode);
double CommonExtendedToDouble(const unsigned char bytes[10]);
void CommonDoubleToExtended(double x, unsigned char bytes[10]);
// At most eight places with sign and point; `out` needs 9 bytes.
void CommonFloatToText(float x, char* out);

// The tables behind the decibel conversions, for tests.
float CommonAmplitudeTableAt(int index);  // 20 log10(1 + i/256), i = 0..256
float CommonPowerTableAt(int index);      // 2^(1 + k/32), k = 0..32
