// Coefficient designs of the equalizer's biquad sections: a peak with prescribed Nyquist gain, low
// and high shelves with four slopes, and a notch through the pre-warped bilinear transform.
#pragma once

namespace GenericPluginFramework {

// {b0, b1, b2, c1, c2} of y = b0·x + b1·x1 + b2·x2 + c1·y1 + c2·y2; the feedback values are the
// negated a1, a2 of the normalised transfer function.
struct BiquadCoefficients {
    double b0, b1, b2, c1, c2;
};

struct BandDesignInput {
    float frequency;  // Hz
    float width;      // octaves, slope index or quality factor, by design
    float gain;       // dB
};

// Each design writes {g, 0, 0, 0, 0} (a pass-through) where it cannot build a section: at or above
// half the sample rate, at 0 dB (not the notch), and wherever its arithmetic would divide by zero or
// leave a non-finite coefficient.
void DesignPeak(BiquadCoefficients& out, const BandDesignInput& in, double samplePeriod, double outputGain);
void DesignLowShelf(BiquadCoefficients& out, const BandDesignInput& in, double samplePeriod,
                    double outputGain);
void DesignHighShelf(BiquadCoefficients& out, const BandDesignInput& in, double samplePeriod,
                     double outputGain);
void DesignNotch(BiquadCoefficients& out, const BandDesignInput& in, double samplePeriod, double outputGain);

// The design of a filter type (0 peak, 1 low shelf, 2 high shelf, any other a notch).
void DesignSection(int type, BiquadCoefficients& out, const BandDesignInput& in, double samplePeriod,
                   double outputGain);

// Bilinear transform, pre-warped at `frequency`, of (p0 + p1·s + p2·s²) / (p3 + p4·s + p5·s²).
void BilinearSecondOrder(BiquadCoefficients& out, const double p[6], double frequency, double samplePeriod);

// Magnitude in dB of the section at `frequency` (for tests and the response prototypes).
double SectionResponseDb(const BiquadCoefficients& c, double frequency, double samplePeriod);

}  // namespace GenericPluginFramework
