/*
 * Checks the two-pole filter's coefficients, its clamping of high corners and the way it moves
 * from one design to the next. Gain evaluates the response from the coefficients alone, while the
 * other tests push fixed noise through Process and compare samples. A new design is armed by a
 * setter and consumed by the next Process call, so tests that want a steady filter first run one
 * silent sample. Many comparisons are exact, which relies on both sides doing the same arithmetic.
 */
#include "reverb/engine/BiQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

template <typename T>
class BiQuad : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BiQuad, Precisions);

// The fixed seed and wrapping unsigned arithmetic repeat the same sequence on each run. Values are
// multiples of 1/32768 from -1 to just under 1, which float holds exactly.
template <typename S>
std::vector<S> Noise(int n) {
    std::vector<S> v(n);
    unsigned state = 99;
    for (auto& x : v) {
        state = state * 1103515245u + 12345u;
        x = S(int((state >> 8) & 0xFFFF) - 32768) / S(32768);
    }
    return v;
}

// Magnitude of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2) at f.
template <typename S>
double Gain(const CBiQuad<S>& f, double hz, double rate) {
    S b0, b1, b2, a1, a2;
    f.GetCoefficients(&b0, &b1, &b2, &a1, &a2);
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * hz / rate);
    return std::abs((double(b0) + double(b1) * z1 + double(b2) * z1 * z1) /
                    (1.0 - double(a1) * z1 - double(a2) * z1 * z1));
}

TYPED_TEST(BiQuad, FreshFilterPassesItsInput) {
    using S = TypeParam;
    CBiQuad<S> f;
    auto in = Noise<S>(100);
    std::vector<S> out(100);
    f.Process(in.data(), out.data(), 100);
    EXPECT_EQ(out, in);
}

TYPED_TEST(BiQuad, DesignsFollowTheBilinearRule) {
    using S = TypeParam;
    CBiQuad<S> f;
    f.SetLowPass(S(11025), S(std::sqrt(2.0)));  // K = 1 at fs / 4
    S b0, b1, b2, a1, a2;
    f.GetCoefficients(&b0, &b1, &b2, &a1, &a2);
    // With K = 1 the divisor is 1 + sqrt(2) + 1 = 3.4142, so b0 is about 0.2929, b1 0.5858 and a2
    // -0.1716. At 0 Hz that makes 1.1716 / 1.1716 = 1.
    const double d = 2 + std::sqrt(2.0);
    EXPECT_NEAR(b0, 1 / d, 1e-6);
    EXPECT_NEAR(b1, 2 / d, 1e-6);
    EXPECT_NEAR(a1, 0.0, 1e-6);
    EXPECT_NEAR(a2, -(2 - std::sqrt(2.0)) / d, 1e-6);
    EXPECT_NEAR(Gain(f, 11025, 44100), 1 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(Gain(f, 0, 44100), 1.0, 1e-6);

    f.SetHighPass(S(1000), S(2.5));
    EXPECT_NEAR(Gain(f, 0, 44100), 0.0, 1e-6);
    EXPECT_NEAR(Gain(f, 22050, 44100), 1.0, 1e-5);

    // Corners above 0.499 fs are clamped.
    CBiQuad<S> clamped, limit;
    clamped.SetLowPass(S(30000), S(2.5));
    // The limit is built from the float constant even for double, because the coefficients are
    // compared exactly and a double 0.499 would differ in its low bits.
    limit.SetLowPass(S(0.499f) * S(44100), S(2.5));
    S c[5], l[5];
    clamped.GetCoefficients(&c[0], &c[1], &c[2], &c[3], &c[4]);
    limit.GetCoefficients(&l[0], &l[1], &l[2], &l[3], &l[4]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], l[i]);
}

// Output of a filter that was designed once, with no crossfade pending.
template <typename S>
std::vector<S> Settled(bool lowPass, S hz, const std::vector<S>& in, int warm) {
    CBiQuad<S> f;
    if (lowPass)
        f.SetLowPass(hz, S(2.5));
    else
        f.SetHighPass(hz, S(2.5));
    std::vector<S> out(in.size());
    std::vector<S> zero(1, S(0)), sink(1);
    // One zero sample leaves the filter memory at zero, so the real input then starts from rest
    // with the new design alone.
    f.Process(zero.data(), sink.data(), 1);  // consumes the crossfade on silence
    (void)warm;
    f.Process(in.data(), out.data(), int(in.size()));
    return out;
}

TYPED_TEST(BiQuad, DesignChangeCrossfadesOverTheNextBlock) {
    using S = TypeParam;
    const auto in = Noise<S>(64);
    const auto oldOut = Settled(true, S(2000), in, 0);
    const auto newOut = Settled(false, S(500), in, 0);

    CBiQuad<S> f;
    f.SetLowPass(S(2000), S(2.5));
    std::vector<S> zero(1, S(0)), sink(1), out(64);
    f.Process(zero.data(), sink.data(), 1);
    f.SetHighPass(S(900), S(2.5));  // two designs before one block: old set stays the first
    f.SetHighPass(S(500), S(2.5));
    EXPECT_TRUE(f.IsArmed());
    // Reset clears the memory but must leave the pending change armed, or the block below would
    // show no crossfade.
    f.Reset();
    EXPECT_TRUE(f.IsArmed());
    f.Process(in.data(), out.data(), 64);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], oldOut[i]) << i;
    // Samples 0 to 9 are all old, 10 to 39 fade and 40 onwards are all new. At k = 15 both weigh
    // one half; at k = 0 the old one still has full weight. Both designs must filter from the
    // start of the block for this sum to match.
    for (int k = 0; k < 30; ++k) {
        const S expect = oldOut[10 + k] * S(30 - k) / S(30) + newOut[10 + k] * S(k) / S(30);
        EXPECT_NEAR(out[10 + k], expect, 1e-6) << k;
    }
    for (int i = 40; i < 64; ++i) EXPECT_EQ(out[i], newOut[i]) << i;
    EXPECT_FALSE(f.IsArmed());
}

TYPED_TEST(BiQuad, ShortBlockAfterAChangeIsAllOldThenAllNew) {
    using S = TypeParam;
    const auto in = Noise<S>(10);
    CBiQuad<S> f;
    f.SetHighPass(S(3000), S(2.5));
    std::vector<S> out(10);
    // Five samples end before the fade would begin at sample 10, so only the old design is heard.
    // The change still counts as consumed, and the next block has no fade.
    f.Process(in.data(), out.data(), 5);  // old set: the initial pass-through
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], in[i]);
    f.Process(in.data() + 5, out.data() + 5, 5);
    const auto newOut = [&] {
        CBiQuad<S> g;
        g.SetHighPass(S(3000), S(2.5));
        // The new set runs from the same state through both blocks; only its second
        // block comes out without a crossfade.
        std::vector<S> o(10);
        g.Process(in.data(), o.data(), 5);
        g.Process(in.data() + 5, o.data() + 5, 5);
        return o;
    }();
    for (int i = 5; i < 10; ++i) EXPECT_EQ(out[i], newOut[i]) << i;
}

TEST(BiQuadDouble, ReadsFloatInput) {
    CBiQuad<double> f;
    f.SetLowPass(5000.0, 0.8);
    const auto in = Noise<float>(50);
    // Widening these values to double is exact, so both filters see equal input and their outputs
    // can be compared without a tolerance.
    std::vector<double> in64(in.begin(), in.end()), a(50), b(50);
    CBiQuad<double> g;
    g.SetLowPass(5000.0, 0.8);
    f.Process(in.data(), a.data(), 50);
    g.Process(in64.data(), b.data(), 50);
    EXPECT_EQ(a, b);
}

}  // namespace
