// The response display's curves: sums of precomputed response shapes, shifted along a logarithmic
// frequency grid and scaled by the section gains, never evaluated from filter coefficients.
#pragma once

#include "eq/product/TrevkaEQPSettings.h"

namespace GenericPluginFramework {

constexpr int kResponseGridPoints = 190;
constexpr int kResponseCentrePoint = 92;  // 594.5 Hz: where every prototype is centred
constexpr int kResponsePrototypes = 12;   // 3 x type + j

// Grid point n: 20 x (22050 / 20)^(n / 190) Hz.
double ResponseGridFrequency(int n);

// The twelve prototype curves in dB, each the response of one section with +18 dB gain (the
// notches without gain, -96 dB at the centre): peaks of 0.1, 1 and 4 octaves, low and high shelves
// of slope index 0, 1 and 3, notches of quality 1, 10 and 100.
const float (&ResponsePrototypes())[kResponsePrototypes][kResponseGridPoints];

// Adds every active section of each channel of `settings` to the curves (count points each, in dB;
// both are cleared first). Curve point k is grid point k.
void ComputeResponseCurves(const TrevkaEQPSettings& settings, float* left, float* right, int count);

}  // namespace GenericPluginFramework
