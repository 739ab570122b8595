/*
 * Maps a normalized position to a plain value along several curves, and back. Each policy's
 * FromNormalized and ToNormalized must stay exact counterparts in formula, or a value would drift
 * on a round trip. The inverses defined here answer 0 for an empty range and do not clamp, so
 * their callers must pass values within it.
 */
#include "reverb/params/ScalingPolicies.h"

#include <cmath>

namespace Kelmora {

// All arithmetic below is in T (single precision in the plug-in) and in the order written, so the
// results match the stored figures to the last bit on every machine.

template <typename T>
T CVstScalingBounds<T>::ClampToBounds(T normalized) const {
    // NaN fails both comparisons and is passed on.
    if (normalizedMin > normalized) return normalizedMin;
    if (normalizedMax < normalized) return normalizedMax;
    return normalized;
}

template <typename T>
T CVstScalingPow<T>::FromNormalized(T normalized, T min, T max) const {
    // With exponent 2 and a range of 0 to 100, position 0.5 gives 25. The position is not clamped
    // here.
    return std::pow(normalized, exponent) * (max - min) + min;
}

template <typename T>
T CVstScalingPow<T>::ToNormalized(T value, T min, T max) const {
    const T range = max - min;
    if (range == T(0)) return T(0);
    // The exponent must not be zero.
    const T inverse = T(1) / exponent;
    return std::pow((value - min) / range, inverse);
}

template <typename T>
T CVstScalingSquare<T>::FromNormalized(T normalized, T min, T max) const {
    // Without the clamp, -0.5 would square to the same value as 0.5.
    const T m = this->ClampToBounds(normalized);
    return m * m * (max - min) + min;
}

template <typename T>
T CVstScalingSquare<T>::ToNormalized(T value, T min, T max) const {
    const T range = max - min;
    if (range == T(0)) return T(0);
    return std::sqrt((value - min) / range);
}

template <typename T>
T CVstScalingLinear<T>::FromNormalized(T normalized, T min, T max) const {
    const T width = this->normalizedMax - this->normalizedMin;
    if (width == T(0)) return T(0);
    const T m = this->ClampToBounds(normalized);
    return (m - this->normalizedMin) / width * (max - min) + min;
}

template <typename T>
T CVstScalingLinear<T>::ToNormalized(T value, T min, T max) const {
    const T range = max - min;
    if (range == T(0)) return T(0);
    return this->normalizedMin + (value - min) / range * (this->normalizedMax - this->normalizedMin);
}

template <typename T>
T CVstScalingLinearInteger<T>::FromNormalized(T normalized, T min, T max) const {
    const T width = this->normalizedMax - this->normalizedMin;
    if (width == T(0)) return T(0);
    const T m = this->ClampToBounds(normalized);
    // The added half makes floor round to nearest: over 0 to 3 with bounds 0 and 1, 0.4 gives 1.7
    // and so 1, and 0.5 gives 2.
    const T x = (min + T(0.5)) + (m - this->normalizedMin) / width * (max - min);
    return std::floor(x);
}

template <typename T>
T CVstScaling_Naldor_Ratio<T>::FromNormalized(T normalized, T min, T max) const {
    const T m = this->ClampToBounds(normalized);
    const T w = T(0.5) * (this->normalizedMax - this->normalizedMin);
    const T q = w * w;
    const T r = max - min;
    // The amount by which a plain square curve misses 1 at the centre. For 0 to 2 with bounds 0
    // and 1 it is 0.5.
    const T c = T(0) - (r * q - T(1) + min);
    T y;
    if (m < w) {
        y = m * m * r + min + c * m * m / q;
    } else {
        // The correction fades to nothing at position 1, so the curve still ends at max.
        const T rest = T(1) - m;
        y = m * m * r + min + c * rest * rest / q;
    }
    // The centre snaps to exactly "no change"; bounds compared in double, as stored presets expect.
    const double wide = static_cast<double>(y);
    if (wide > 0.99 && wide < 1.01) y = T(1);
    return y;
}

template <typename T>
T CVstScaling_Naldor_Ratio<T>::ToNormalized(T value, T min, T max) const {
    const T r = max - min;
    if (r == T(0)) return T(0);
    const T half = T(0.5) * (this->normalizedMax - this->normalizedMin);
    const T q = half * half;
    const T c = T(0) - (r * q - T(1) + min);
    // Below the centre the curve is a pure square with this factor, so a root inverts it.
    const T a = (r * q + c) / q;
    if (value < T(1)) return std::sqrt((value - min) / a);
    // Above the centre a quadratic must be solved. For 0 to 2, a is 4 and halfB is -2, so value 2
    // returns 1.
    const T b = T(-2) * c / q;
    const T halfB = b / T(2);
    // The root and the last two steps run in double: in single precision the centre 1.0 would come
    // back as 0.49999997 instead of exactly 0.5.
    const double root = std::sqrt(static_cast<double>(halfB * halfB - (c / q - value + min) * a));
    return static_cast<T>((root - halfB) / a);
}

// The bodies live in this source file, so another T needs its own lines here to link.
template class CVstScalingBounds<float>;
template class CVstScalingPow<float>;
template class CVstScalingSquare<float>;
template class CVstScalingLinear<float>;
template class CVstScalingLinearInteger<float>;
template class CVstScaling_Naldor_Ratio<float>;

}  // namespace Kelmora
