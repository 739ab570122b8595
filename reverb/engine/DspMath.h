#pragma once

#include <cmath>
#include <limits>

namespace reverb_dsp {

template <typename T>
inline T Clamp(T value, T low, T high) {
    return value < low ? low : (value > high ? high : value);
}

// Truncates toward zero like a plain int conversion, but saturates instead of overflowing
// (a plain conversion of a value outside int's range is undefined). NaN gives 0.
inline int TruncToInt(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Filter states this small only cost time as denormals later.
template <typename S>
inline void FlushTiny(S& state) {
    if (std::fabs(state) < S(1e-34)) state = 0;
}

}  // namespace reverb_dsp
