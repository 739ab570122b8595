/*
 * Turns a band's frequency, width and gain into the five coefficients of one biquad section.
 * DesignSection picks a design by type: the two shelves share DesignShelf, the notch goes through
 * BilinearSecondOrder, and the peak is worked out directly. The outputGain argument scales the
 * feed-forward coefficients alone, so it changes level and not shape. SectionResponseDb goes the
 * other way, from coefficients to a level. Nothing is kept between calls; results depend on the
 * arguments alone.
 */
#include "eq/product/TrevkaEQDesigns.h"

#include <cmath>
#include <complex>

namespace GenericPluginFramework {

namespace {

// The designs' own constants; their exact digits shape every coefficient.
constexpr double kTwoPi = 6.28318530718;
constexpr double kPi = 3.14159265359;
// This is the square of the rounded kPi above, not of pi at full double precision, so the two
// constants belong together.
constexpr double kPiSquared = 9.869604401090658;

// Below this magnitude a peak's gain rounds the design's G to 1 and its denominators to 0.
constexpr double kSmallestPeakGainDb = 1e-6;

void PassThrough(BiquadCoefficients& out, double g) {
    out = {g, 0.0, 0.0, 0.0, 0.0};
}

bool Finite(const BiquadCoefficients& c) {
    return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::isfinite(c.c1) &&
           std::isfinite(c.c2);
}

// Keeps a section that came out non-finite from ever reaching the processing.
void Finish(BiquadCoefficients& out, double g) {
    if (!Finite(out)) PassThrough(out, g);
}

// The shelves' slope factor from the width's slope index.
double SlopeFactor(float width) {
    // The cast truncates, so a width of 2.9 selects slope 2; 0 and anything outside 1 to 3 take
    // the 1.33 default.
    switch (static_cast<int>(width)) {
        case 1:
            return 1.0;
        case 2:
            return 0.707;
        case 3:
            return 0.5;
        default:
            return 1.33;
    }
}

void DesignShelf(BiquadCoefficients& out, const BandDesignInput& in, double T, double g, bool high) {
    const double f = in.frequency;
    // Written as !(f < limit) so that a NaN frequency also ends in the pass-through. At 48 kHz the
    // limit is 24000 Hz.
    if (in.gain == 0.0f || !(f < 0.5 / T)) return PassThrough(out, g);
    const double k = SlopeFactor(in.width);
    const double A = std::pow(10.0, 0.05 * in.gain);
    const double t = std::tan(kPi * f * T);
    const double A4 = std::pow(A, 0.25);
    // The fourth root of the gain moves the corner in opposite directions for the two shelves.
    // With the numerators below, the low shelf reaches g·A at 0 Hz and g at Nyquist, and the high
    // shelf the reverse.
    const double K = high ? 1.0 / (t * A4) : A4 / t;
    const double K2 = K * K;
    const double M = K * k * (A4 + 1.0 / A4);
    const double N = 1.0 / (1.0 + M + K2);
    const double Msa = M * std::sqrt(A);
    if (high) {
        out.b0 = g * (A * K2 + Msa + 1.0) * N;
        out.b1 = 2.0 * g * (1.0 - A * K2) * N;
        out.b2 = g * (A * K2 - Msa + 1.0) * N;
    } else {
        out.b0 = g * (A + Msa + K2) * N;
        out.b1 = 2.0 * g * (A - K2) * N;
        out.b2 = g * (A - Msa + K2) * N;
    }
    out.c1 = -(2.0 * (1.0 - K2) * N);
    out.c2 = -((1.0 + K2 - M) * N);
    Finish(out, g);
}

}  // namespace

void DesignPeak(BiquadCoefficients& out, const BandDesignInput& in, double T, double g) {
    const double f = in.frequency;
    const double gainDb = in.gain;
    if (gainDb == 0.0 || !(f < 0.5 / T) || std::fabs(gainDb) < kSmallestPeakGainDb)
        return PassThrough(out, g);
    const double w = in.width;
    const double G = std::pow(10.0, 0.05 * gainDb);
    // The band edges sit at half the peak's decibels: a +6 dB peak is +3 dB at its edges.
    const double GB = std::sqrt(G);
    const double G2 = G * G;
    const double GB2 = GB * GB;
    const double w0 = f * T * kTwoPi;
    // Octaves become a linear bandwidth, w0·(2^(w/2) - 2^(-w/2)); one octave gives about 0.707·w0.
    const double dw = 2.0 * w0 * std::sinh(std::log(2.0) * w / 2.0);
    const double F = std::fabs(G2 - GB2);
    const double G00 = std::fabs(G2 - 1.0);
    const double F00 = std::fabs(GB2 - 1.0);
    if (F == 0.0 || G00 == 0.0) return PassThrough(out, g);
    const double X = dw * dw * F00 / F;
    const double q = w0 * w0 - kPiSquared;
    const double Q2 = q * q;
    // Gain wanted at Nyquist, where an analogue peak would not yet have returned to 0 dB. It lies
    // between 1 and G and nears 1 for a narrow peak far below Nyquist.
    const double G1 = std::sqrt((Q2 + kPiSquared * G2 * X) / (Q2 + kPiSquared * X));
    const double G1sq = G1 * G1;
    const double G11 = std::fabs(G2 - G1sq);
    const double F11 = std::fabs(GB2 - G1sq);
    const double G01 = std::fabs(G2 - G1);
    const double F01 = std::fabs(GB2 - G1);
    // F11 is a divisor in w2 and DW below; it is 0 when the Nyquist gain equals the band-edge
    // gain.
    if (F11 == 0.0) return PassThrough(out, g);
    const double tanHalf = std::tan(w0 / 2.0);
    const double tanHalf2 = tanHalf * tanHalf;
    const double W2 = std::sqrt(G11 / G00) * tanHalf2;
    const double w1 = w0 * std::pow(2.0, -w / 2.0);
    const double w2 = 2.0 * std::atan(std::sqrt(G11 * F00 / (F11 * G00)) * tanHalf2 / std::tan(w1 / 2.0));
    const double DW = (1.0 + std::sqrt(F00 / F11) * W2) * std::tan((w2 - w1) / 2.0);
    const double C = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt(F00 * F11));
    const double D = 2.0 * W2 * (G01 - std::sqrt(G00 * G11));
    // A negative sum here gives NaN, which spreads through N into the coefficients and is caught
    // by Finish.
    const double A = std::sqrt((C + D) / F);
    const double B = std::sqrt((G2 * C + GB2 * D) / F);
    const double N = 1.0 / (1.0 + W2 + A);
    // Summing the coefficients confirms the design: the gain is g at 0 Hz and g·G1 at Nyquist.
    out.b0 = g * (G1 + W2 + B) * N;
    out.b1 = -2.0 * g * (G1 - W2) * N;
    out.b2 = g * (G1 - B + W2) * N;
    out.c1 = -(-2.0 * (1.0 - W2) * N);
    out.c2 = -((1.0 + W2 - A) * N);
    Finish(out, g);
}

void DesignLowShelf(BiquadCoefficients& out, const BandDesignInput& in, double T, double g) {
    DesignShelf(out, in, T, g, false);
}

void DesignHighShelf(BiquadCoefficients& out, const BandDesignInput& in, double T, double g) {
    DesignShelf(out, in, T, g, true);
}

void DesignNotch(BiquadCoefficients& out, const BandDesignInput& in, double T, double g) {
    const double f = in.frequency;
    // A quality factor of 0 or below has no prototype (s/Q divides by zero).
    if (!(f < 0.5 / T) || !(in.width > 0.0f)) return PassThrough(out, g);
    // The numerator 1 + s² is zero at s = j, which the transform places at f; the band's gain is
    // not used.
    const double p[6] = {1.0, 0.0, 1.0, 1.0, 1.0 / static_cast<double>(in.width), 1.0};
    BilinearSecondOrder(out, p, f, T);
    out.b0 *= g;
    out.b1 *= g;
    out.b2 *= g;
    Finish(out, g);
}

void DesignSection(int type, BiquadCoefficients& out, const BandDesignInput& in, double T, double g) {
    switch (type) {
        case 0:
            DesignPeak(out, in, T, g);
            break;
        case 1:
            DesignLowShelf(out, in, T, g);
            break;
        case 2:
            DesignHighShelf(out, in, T, g);
            break;
        default:
            DesignNotch(out, in, T, g);
            break;
    }
}

void BilinearSecondOrder(BiquadCoefficients& out, const double p[6], double f, double T) {
    const double pi = 4.0 * std::atan(1.0);
    // K maps s = j onto f. At a quarter of the sample rate K is 1, so a notch with quality factor
    // 1 has D = 3, b0 = b2 = 2/3, b1 = c1 = 0 and c2 = -1/3.
    const double K = 1.0 / std::tan(pi * f * T);
    const double K2 = K * K;
    const double D = p[5] * K2 + p[4] * K + p[3];
    out.b0 = (p[2] * K2 + p[1] * K + p[0]) / D;
    out.b1 = 2.0 * (p[0] - p[2] * K2) / D;
    out.b2 = (p[2] * K2 - p[1] * K + p[0]) / D;
    out.c1 = -(2.0 * (p[3] - p[5] * K2) / D);
    out.c2 = -((p[5] * K2 - p[4] * K + p[3]) / D);
}

double SectionResponseDb(const BiquadCoefficients& c, double frequency, double T) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * frequency * T);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = c.b0 + c.b1 * z1 + c.b2 * z2;
    // The feedback terms are subtracted because c1 and c2 are stored with the sign that the
    // recursion adds.
    const std::complex<double> den = 1.0 - c.c1 * z1 - c.c2 * z2;
    return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

}  // namespace GenericPluginFramework
