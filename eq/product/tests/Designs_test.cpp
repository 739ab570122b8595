// The section designs against the worked values of the equalizer's definition: read from the
// coefficients' transfer function and from rendered impulse responses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "eq/product/TrevkaEQDesigns.h"

using namespace GenericPluginFramework;

namespace {

// Checks the filter section designs at 44.1 kHz, mostly by their gain in dB at chosen frequencies.
// A design function fills a BiquadCoefficients from a frequency, a width and a gain;
// ExpectResponse then compares the result with the expected value twice, through SectionResponseDb
// and by running the recursion on an impulse. The pass-through and output-gain tests look at the
// coefficients themselves. The second input value depends on the design: octaves for a peak, a
// slope index from 0 to 3 for a shelf, quality for a notch.
constexpr double kRate = 44100.0;
constexpr double kT = 1.0 / kRate;

// The response in dB measured from the section's impulse response (double recursion, long enough
// for every design here to decay far below the tolerance).
double RenderedResponseDb(const BiquadCoefficients& c, double frequency) {
    // Accumulates y[n] * e^(-jwn), the Fourier transform of the impulse response at this one
    // frequency.
    std::complex<double> sum = 0.0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const double w = 2.0 * M_PI * frequency * kT;
    // The shift binds tighter than the comparison, so this runs 131072 samples, about 3 seconds.
    for (int n = 0; n < 1 << 17; ++n) {
        const double x = n == 0 ? 1.0 : 0.0;
        // The feedback terms are added, so c1 and c2 have the opposite sign to the usual
        // denominator coefficients.
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 + c.c1 * y1 + c.c2 * y2;
        // The older sample must move first; otherwise both delays would hold the newest one.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        sum += y * std::polar(1.0, -w * n);
    }
    return 20.0 * std::log10(std::abs(sum));
}

void ExpectResponse(const BiquadCoefficients& c, double frequency, double expectedDb, double tolerance) {
    EXPECT_NEAR(SectionResponseDb(c, frequency, kT), expectedDb, tolerance) << "at " << frequency << " Hz";
    EXPECT_NEAR(RenderedResponseDb(c, frequency), expectedDb, tolerance)
        << "rendered, at " << frequency << " Hz";
}

// Exact comparison is intended: b0 is 1 only when the output gain is 1 as well.
bool IsPassThrough(const BiquadCoefficients& c) {
    return c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.c1 == 0.0 && c.c2 == 0.0;
}

}  // namespace

TEST(Designs, PeakHitsCentreHalfGainEdgeAndPrescribedNyquistGain) {
    BiquadCoefficients c;
    DesignPeak(c, {1000.0f, 1.0f, 12.0f}, kT, 1.0);
    ExpectResponse(c, 1000.0, 12.000, 0.0005);
    // With a width of one octave the lower edge lies half an octave down, at 707.1 Hz, where half
    // of the 12 dB remains.
    ExpectResponse(c, 1000.0 / std::sqrt(2.0), 6.000, 0.0005);
    // A plain bilinear design would fall back to exactly 0 dB at half the rate; the tolerance is
    // tight enough to tell 0.017 from that.
    EXPECT_NEAR(SectionResponseDb(c, kRate / 2, kT), 0.017, 0.0005);
    // A cut mirrors the boost.
    DesignPeak(c, {1000.0f, 1.0f, -12.0f}, kT, 1.0);
    ExpectResponse(c, 1000.0, -12.000, 0.0005);
    ExpectResponse(c, 1000.0 / std::sqrt(2.0), -6.000, 0.0005);
}

TEST(Designs, LowShelfSlopesAtAQuarterOfTheCorner) {
    // Indexed by slope. The steepest passes the full 12 dB two octaves below the corner, so 12.310
    // is an overshoot.
    const double expected[4] = {10.300, 11.105, 11.841, 12.310};
    for (int slope = 0; slope < 4; ++slope) {
        SCOPED_TRACE(slope);
        BiquadCoefficients c;
        DesignLowShelf(c, {1000.0f, static_cast<float>(slope), 12.0f}, kT, 1.0);
        ExpectResponse(c, 250.0, expected[slope], 0.0005);
        ExpectResponse(c, 1000.0, 6.0, 0.0005);  // half the gain at the corner
        EXPECT_NEAR(SectionResponseDb(c, 5.0, kT), 12.0, 0.01);
        EXPECT_NEAR(SectionResponseDb(c, 20000.0, kT), 0.0, 0.01);
    }
}

TEST(Designs, HighShelfMirrorsTheLowShelf) {
    for (int slope = 0; slope < 4; ++slope) {
        BiquadCoefficients c;
        DesignHighShelf(c, {1000.0f, static_cast<float>(slope), -9.0f}, kT, 1.0);
        EXPECT_NEAR(SectionResponseDb(c, 1000.0, kT), -4.5, 0.0005) << slope;
        EXPECT_NEAR(SectionResponseDb(c, 5.0, kT), 0.0, 0.01) << slope;
        EXPECT_NEAR(SectionResponseDb(c, 21000.0, kT), -9.0, 0.05) << slope;
    }
}

TEST(Designs, NotchRemovesItsCentreAndPassesElsewhere) {
    BiquadCoefficients c;
    DesignNotch(c, {50.0f, 50.0f, 10.0f}, kT, 1.0);  // the gain is ignored
    // An upper bound instead of a near-match, so a response of minus infinity passes too.
    EXPECT_LT(SectionResponseDb(c, 50.0, kT), -100.0);
    EXPECT_NEAR(SectionResponseDb(c, 1000.0, kT), 0.0, 0.001);
    EXPECT_NEAR(RenderedResponseDb(c, 1000.0), 0.0, 0.001);
}

TEST(Designs, PassThroughWhereNoSectionCanBeBuilt) {
    struct Case {
        const char* what;
        void (*design)(BiquadCoefficients&, const BandDesignInput&, double, double);
        BandDesignInput in;
    };
    const Case cases[] = {
        {"peak at 0 dB", DesignPeak, {1000, 1, 0}},
        {"peak at half the rate", DesignPeak, {22050, 1, 6}},
        {"peak above half the rate", DesignPeak, {30000, 1, 6}},
        {"peak with a gain that rounds G to 1", DesignPeak, {1000, 1, 1e-12f}},
        {"peak at 0 Hz", DesignPeak, {0, 1, 6}},
        {"low shelf at 0 dB", DesignLowShelf, {1000, 1, 0}},
        {"low shelf at half the rate", DesignLowShelf, {22050, 1, 6}},
        {"low shelf at 0 Hz", DesignLowShelf, {0, 1, 6}},
        {"high shelf at 0 dB", DesignHighShelf, {1000, 1, 0}},
        {"high shelf at 0 Hz", DesignHighShelf, {0, 1, 6}},
        {"notch at half the rate", DesignNotch, {22050, 10, 0}},
        {"notch of quality 0", DesignNotch, {1000, 0, 0}},
        {"notch at 0 Hz", DesignNotch, {0, 10, 0}},
    };
    for (const Case& k : cases) {
        // Starts from 9s so that a design which returns without writing all five coefficients
        // fails.
        BiquadCoefficients c{9, 9, 9, 9, 9};
        k.design(c, k.in, kT, 1.0);
        EXPECT_TRUE(IsPassThrough(c))
            << k.what << ": " << c.b0 << " " << c.b1 << " " << c.b2 << " " << c.c1 << " " << c.c2;
    }
}

TEST(Designs, OutputGainScalesTheFeedForwardOnly) {
    BiquadCoefficients one, half;
    DesignPeak(one, {1000, 1, 6}, kT, 1.0);
    DesignPeak(half, {1000, 1, 6}, kT, 0.5);
    EXPECT_DOUBLE_EQ(half.b0, one.b0 * 0.5);
    EXPECT_DOUBLE_EQ(half.b2, one.b2 * 0.5);
    // The poles must not depend on the output gain, hence exact equality.
    EXPECT_EQ(half.c1, one.c1);
    EXPECT_EQ(half.c2, one.c2);
    // A 0 dB shelf is a pass-through, yet the output gain still has to reach b0.
    DesignLowShelf(half, {1000, 1, 0}, kT, 0.5);
    EXPECT_EQ(half.b0, 0.5);
}
