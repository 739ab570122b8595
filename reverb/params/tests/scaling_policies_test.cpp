/*
 * Checks the curves that map a normalized position to a plain value in a range and back, using
 * hand-worked figures. Power, square, linear, integer and ratio policies are each tested in both
 * directions, including input outside 0..1 where a curve clamps it. The last test calls them
 * through their common base to check the empty range. Exact comparison is used where a result must
 * hit a value precisely, a tolerance elsewhere.
 */
#include "reverb/params/ScalingPolicies.h"

#include <gtest/gtest.h>

namespace Kelmora {
namespace {

// Where the single-precision result and a stated six-digit figure can differ in the last place.
constexpr float kTolerance = 2e-6f;

TEST(ScalingPoliciesTest, PowerCurveWithExponent) {
    CVstScalingPow<float> decay;
    EXPECT_EQ(decay.exponent, 2.0f);
    // With exponent 3 the midpoint gives 0.2 + 45 * 0.125 = 5.825; the inverse takes the cube root
    // of 1.6 / 45, about 0.328828.
    decay.exponent = 3.0f;
    EXPECT_NEAR(decay.FromNormalized(0.5f, 0.2f, 45.2f), 5.825f, kTolerance);
    EXPECT_NEAR(decay.FromNormalized(1.0f, 0.2f, 45.2f), 45.2f, kTolerance);
    EXPECT_NEAR(decay.ToNormalized(1.8f, 0.2f, 45.2f), 0.328828f, kTolerance);

    CVstScalingPow<float> roomSize;
    roomSize.exponent = 0.75f;
    EXPECT_EQ(roomSize.FromNormalized(0.0f, 2.0f, 62.0f), 2.0f);
    EXPECT_EQ(roomSize.FromNormalized(1.0f, 2.0f, 62.0f), 62.0f);

    // The power curve does not clamp n; the square curve does.
    CVstScalingPow<float> pow2;
    CVstScalingSquare<float> square;
    for (float n : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f})
        EXPECT_NEAR(pow2.FromNormalized(n, 3.0f, 11.0f), square.FromNormalized(n, 3.0f, 11.0f), 1e-5f) << n;
    // Unclamped, 1.5 squared times 10 is 22.5; the square curve first limits n to 1 and so stops
    // at 10.
    EXPECT_FLOAT_EQ(pow2.FromNormalized(1.5f, 0.0f, 10.0f), 22.5f);
    EXPECT_EQ(square.FromNormalized(1.5f, 0.0f, 10.0f), 10.0f);
}

TEST(ScalingPoliciesTest, SquareAndLinearCurves) {
    CVstScalingSquare<float> square;
    EXPECT_EQ(square.FromNormalized(-0.5f, 0.0f, 1000.0f), 0.0f);
    EXPECT_EQ(square.FromNormalized(0.5f, 0.0f, 1000.0f), 250.0f);
    EXPECT_EQ(square.FromNormalized(1.5f, 0.0f, 1000.0f), 1000.0f);
    EXPECT_EQ(square.ToNormalized(250.0f, 0.0f, 1000.0f), 0.5f);

    CVstScalingLinear<float> linear;
    EXPECT_EQ(linear.FromNormalized(0.25f, 0.0f, 100.0f), 25.0f);
    EXPECT_EQ(linear.ToNormalized(75.0f, 0.0f, 100.0f), 0.75f);
    // Equal normalized bounds leave no width to divide by. The result is then 0, even though that
    // lies below the plain range 10..100.
    linear.SetNormalizedMin(0.5f);
    linear.SetNormalizedMax(0.5f);
    EXPECT_EQ(linear.GetNormalizedMin(), 0.5f);
    for (float n : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(linear.FromNormalized(n, 10.0f, 100.0f), 0.0f) << n;
    // With bounds 0.2..0.6 a plain value maps back onto the bounds.
    linear.SetNormalizedMin(0.2f);
    linear.SetNormalizedMax(0.6f);
    // Halfway through 0..100 lands halfway between the bounds: 0.2 + 0.5 * 0.4 = 0.4. Above the
    // upper bound, 0.9 is held at the plain maximum.
    EXPECT_FLOAT_EQ(linear.ToNormalized(50.0f, 0.0f, 100.0f), 0.4f);
    EXPECT_FLOAT_EQ(linear.FromNormalized(0.4f, 0.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(linear.FromNormalized(0.9f, 0.0f, 100.0f), 100.0f);
}

// Ties go toward plus infinity, not away from zero: 0.25 over -3..3 is -1.5 and gives -1, while
// 0.5 over 0..9 is 4.5 and gives 5.
TEST(ScalingPoliciesTest, IntegerLinearRoundsHalfUp) {
    CVstScalingLinearInteger<float> steps;
    const struct {
        float n, lo, hi, expected;
    } cases[] = {
        {0.45f, 0, 9, 4},   {0.5f, 0, 9, 5},  {1.0f, 0, 9, 9}, {0.0f, -3, 3, -3}, {1.0f, -3, 3, 3},
        {0.25f, -3, 3, -1}, {0.49f, 0, 1, 0}, {0.5f, 0, 1, 1}, {2.0f, 0, 9, 9},   {-1.0f, 0, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steps.FromNormalized(c.n, c.lo, c.hi), c.expected)
            << c.n << " over " << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(steps.ToNormalized(3.0f, 0.0f, 9.0f), 3.0f / 9.0f);
    // An upper bound of 0 meets the lower bound, so the result is 0 rather than the plain minimum
    // 5.
    steps.SetNormalizedMax(0.0f);
    EXPECT_EQ(steps.FromNormalized(0.7f, 5.0f, 9.0f), 0.0f);
}

// The lower half follows a square: n = 0.25 gives 0.05 + 0.95 * 0.5 * 0.5 = 0.2875. Results close
// to 1 snap to it: 0.498 would give about 0.9924 and becomes 1, while 0.497 keeps 0.988634.
TEST(ScalingPoliciesTest, RatioHalvesMeetAtOne) {
    CVstScaling_Naldor_Ratio<float> ratio;
    const struct {
        float n, expected;
    } from[] = {
        {0.0f, 0.05f}, {0.25f, 0.2875f}, {0.4f, 0.658f},       {0.497f, 0.988634f}, {0.498f, 1.0f},
        {0.5f, 1.0f},  {0.5016f, 1.0f},  {0.5017f, 1.010381f}, {0.6f, 1.648f},      {0.75f, 2.7625f},
        {1.0f, 5.0f},  {-1.0f, 0.05f},   {3.0f, 5.0f},
    };
    for (const auto& c : from)
        EXPECT_NEAR(ratio.FromNormalized(c.n, 0.05f, 5.0f), c.expected, kTolerance) << c.n;
    // The snapped values are exactly 1.
    for (float n : {0.498f, 0.5f, 0.5016f}) EXPECT_EQ(ratio.FromNormalized(n, 0.05f, 5.0f), 1.0f) << n;

    // The inverse does not snap: 0.99 and 1.01 keep positions of their own on either side of 0.5.
    const struct {
        float v, expected;
    } to[] = {
        {0.05f, 0.0f},      {0.6f, 0.380443f}, {0.99f, 0.497362f}, {1.0f, 0.5f},
        {1.01f, 0.501638f}, {2.0f, 0.649931f}, {5.0f, 1.0f},
    };
    for (const auto& c : to) EXPECT_NEAR(ratio.ToNormalized(c.v, 0.05f, 5.0f), c.expected, kTolerance) << c.v;
    EXPECT_EQ(ratio.ToNormalized(1.0f, 0.05f, 5.0f), 0.5f);
}

// With minimum and maximum both 3 the span is zero, so dividing by it would give infinity or NaN;
// 0 is required below, at and above that point.
TEST(ScalingPoliciesTest, EveryToNormalizedIsZeroOnAnEmptyRange) {
    CVstScalingPow<float> pow;
    CVstScalingSquare<float> square;
    CVstScalingLinear<float> linear;
    CVstScalingLinearInteger<float> steps;
    CVstScaling_Naldor_Ratio<float> ratio;
    const CVstScalingBase<float>* all[] = {&pow, &square, &linear, &steps, &ratio};
    for (const auto* scaling : all)
        for (float v : {-5.0f, 3.0f, 100.0f}) EXPECT_EQ(scaling->ToNormalized(v, 3.0f, 3.0f), 0.0f);
}

}  // namespace
}  // namespace Kelmora
