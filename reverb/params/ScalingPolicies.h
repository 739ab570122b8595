#pragma once

namespace Kelmora {

// A scaling policy converts between a normalized position (0..1 with the default bounds; the host's
// and the controls' scale) and a plain value within a range that the owner passes on every call.
// It holds only its normalized bounds (and the power policy its exponent), so it is a small value
// object that parameters embed and copy. Neither conversion clamps the plain value or checks the range.
template <typename T>
class CVstScalingBase {
public:
    virtual ~CVstScalingBase() = default;
    virtual void SetNormalizedMin(T value) = 0;
    virtual void SetNormalizedMax(T value) = 0;
    virtual T FromNormalized(T normalized, T min, T max) const = 0;
    // 0 whenever max - min is 0.
    virtual T ToNormalized(T value, T min, T max) const = 0;
    virtual T GetNormalizedMin() const = 0;
    virtual T GetNormalizedMax() const = 0;
};

// The bound storage that every policy shares.
template <typename T>
class CVstScalingBounds : public CVstScalingBase<T> {
public:
    void SetNormalizedMin(T value) override { normalizedMin = value; }
    void SetNormalizedMax(T value) override { normalizedMax = value; }
    T GetNormalizedMin() const override { return normalizedMin; }
    T GetNormalizedMax() const override { return normalizedMax; }

protected:
    // normalized clamped to the bounds
    T ClampToBounds(T normalized) const;

    T normalizedMin = 0;
    T normalizedMax = 1;
};

// value = n^exponent * (max - min) + min; n is not clamped and the bounds are not used.
template <typename T>
class CVstScalingPow : public CVstScalingBounds<T> {
public:
    T FromNormalized(T normalized, T min, T max) const override;
    T ToNormalized(T value, T min, T max) const override;

    T exponent = 2;  // public setting, checked by nobody
};

// value = m^2 * (max - min) + min with m the position clamped to the bounds.
template <typename T>
class CVstScalingSquare : public CVstScalingBounds<T> {
public:
    T FromNormalized(T normalized, T min, T max) const override;
    T ToNormalized(T value, T min, T max) const override;
};

// A straight line from the bounds onto the range; 0 (not min) when the bounds are equal.
template <typename T>
class CVstScalingLinear : public CVstScalingBounds<T> {
public:
    T FromNormalized(T normalized, T min, T max) const override;
    T ToNormalized(T value, T min, T max) const override;
};

// The linear line rounded to the nearest whole number, a half rounding upward.
template <typename T>
class CVstScalingLinearInteger : public CVstScalingLinear<T> {
public:
    T FromNormalized(T normalized, T min, T max) const override;
};

// Decay-time ratios: two quadratic halves that meet at the plain value 1.0 in the middle of the
// normalized range, so the centre of a control is "no change"; results within 0.01 of 1.0 snap to 1.
// Defined for the default bounds 0 and 1 and for ranges around 1.0, which is how it is used.
template <typename T>
class CVstScaling_Naldor_Ratio : public CVstScalingBounds<T> {
public:
    T FromNormalized(T normalized, T min, T max) const override;
    T ToNormalized(T value, T min, T max) const override;
};

extern template class CVstScalingBounds<float>;
extern template class CVstScalingPow<float>;
extern template class CVstScalingSquare<float>;
extern template class CVstScalingLinear<float>;
extern template class CVstScalingLinearInteger<float>;
extern template class CVstScaling_Naldor_Ratio<float>;

}  // namespace Kelmora
