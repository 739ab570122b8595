/*
 * Builds twelve response shapes once and sums shifted, blended and scaled copies of them into one
 * dB curve per channel. The shapes are computed from filter designs on the first request, with
 * seven points of each then replaced by fixed values, and are only read afterwards. For each
 * active section the summing step finds the grid point of its frequency, picks two neighbouring
 * shapes by width and mixes them. Because the grid is logarithmic, moving a shape to another
 * frequency is a plain index shift.
 */
#include "eq/product/ResponseCurves.h"

#include <cmath>

#include "eq/product/TrevkaEQDesigns.h"

namespace GenericPluginFramework {

namespace {

constexpr double kPrototypeRate = 44100.0;
constexpr double kPrototypeCentre = 600.0;
constexpr float kNotchFloor = -96.0f;

// Points of the prototypes fixed by the display's definition (grid points 0, 90-94 and 189); the
// computed shapes fill the rest. The narrowest peak is centred on point 92 itself.
struct Fixed {
    float p0, p90, p91, p92, p93, p94, p189;
};
// Rows follow the index 3 x type + j, the same order as the curves they overwrite.
constexpr Fixed kFixed[kResponsePrototypes] = {
    {-0.005f, 3.679f, 7.127f, 18.0f, 14.433f, 4.991f, 0.0f},
    {0.019f, 16.451f, 17.46f, 17.978f, 17.796f, 16.993f, 0.0f},
    {0.505f, 17.934f, 17.98f, 17.999f, 17.993f, 17.96f, 0.003f},
    {17.934f, 9.343f, 9.19f, 9.037f, 8.884f, 8.731f, 0.0f},
    {17.947f, 9.561f, 9.313f, 9.064f, 8.815f, 8.566f, 0.0f},
    {18.001f, 10.434f, 9.798f, 9.159f, 8.518f, 7.88f, 0.0f},
    {0.063f, 8.657f, 8.81f, 8.963f, 9.116f, 9.269f, 18.0f},
    {0.04f, 8.442f, 8.69f, 8.939f, 9.188f, 9.436f, 18.0f},
    {0.002f, 7.562f, 8.197f, 8.837f, 9.478f, 10.116f, 18.0f},
    {-0.005f, -15.711f, -20.75f, -96.0f, -25.115f, -17.827f, 0.0f},
    {0.0f, -1.352f, -3.411f, -96.0f, -6.208f, -2.018f, 0.0f},
    {-0.001f, -0.024f, -0.065f, -96.0f, -0.116f, -0.017f, 0.0f},
};

struct Prototypes {
    float curve[kResponsePrototypes][kResponseGridPoints];

    Prototypes() {
        const double T = 1.0 / kPrototypeRate;
        // One row per type, in rising order. ComputeResponseCurves mixes neighbours j and j + 1,
        // so its width thresholds and factors must change together with these values.
        const float widths[4][3] = {{0.1f, 1.0f, 4.0f}, {0, 1, 3}, {0, 1, 3}, {1, 10, 100}};
        for (int type = 0; type < 4; ++type) {
            for (int j = 0; j < 3; ++j) {
                BiquadCoefficients c;
                const BandDesignInput in{static_cast<float>(kPrototypeCentre), widths[type][j], 18.0f};
                DesignSection(type, c, in, T, 1.0);
                float* out = curve[3 * type + j];
                for (int n = 0; n < kResponseGridPoints; ++n) {
                    const double db = SectionResponseDb(c, ResponseGridFrequency(n), T);
                    // A notch can reach minus infinity at its centre. Anything not finite or below
                    // the floor becomes -96 dB, so blending and summing stay finite.
                    out[n] = std::isfinite(db) && db > kNotchFloor ? static_cast<float>(db) : kNotchFloor;
                }
                const Fixed& f = kFixed[3 * type + j];
                // Runs after the loop so that the fixed values win over the computed ones.
                out[0] = f.p0, out[90] = f.p90, out[91] = f.p91, out[92] = f.p92;
                out[93] = f.p93, out[94] = f.p94, out[189] = f.p189;
            }
        }
    }
};

}  // namespace

double ResponseGridFrequency(int n) {
    // Each step multiplies the frequency by about 1.0376. Point 0 is 20 Hz and point 189 about
    // 21250 Hz; 22050 Hz would be point 190, just past the grid.
    return 20.0 * std::pow(22050.0 / 20.0, n / 190.0);
}

const float (&ResponsePrototypes())[kResponsePrototypes][kResponseGridPoints] {
    // Built on the first call, and the language makes that initialization thread-safe. The
    // returned reference stays valid until the program ends.
    static const Prototypes table;
    return table.curve;
}

void ComputeResponseCurves(const TrevkaEQPSettings& settings, float* left, float* right, int count) {
    if (count < 0) count = 0;
    for (int k = 0; k < count; ++k) left[k] = right[k] = 0.0f;
    const auto& proto = ResponsePrototypes();
    for (int channel = 0; channel < 2; ++channel) {
        float* curve = channel == 0 ? left : right;
        for (int s = 0; s < kTrevkaEQSectionCount; ++s) {
            if (!settings.active[channel][s]) continue;
            const TrevkaEQPSection& section = settings.section[channel][s];
            const int type = settings.type[channel][s];
            // The type indexes the shape table, so an unknown one is skipped before it is used.
            if (type < 0 || type > 3) continue;
            // k0 is the first grid point at or above the section's frequency. For 600 Hz it is 93,
            // as point 92 lies at 594.5 Hz. A frequency above the whole grid gives 190.
            int k0 = 0;
            while (k0 < kResponseGridPoints && ResponseGridFrequency(k0) < section.frequency) ++k0;
            const float w = section.width;
            int j;
            float a;
            if (type == kTypePeak) {
                j = w > 1.0f ? 1 : 0;
                // Width 2.5 gives j = 1 and a = 0.5, halfway between the 1 and 4 octave peaks.
                // Width 1 gives j = 0 and a = 1, the 1 octave peak alone.
                a = w > 1.0f ? (w - 1.0f) * 0.33333334f : (w - 0.1f) * 1.1111112f;
            } else if (type == kTypeNotch) {
                j = w > 10.0f ? 1 : 0;
                a = w > 10.0f ? (w - 10.0f) * 0.011111111f : (w - 1.0f) * 0.11111111f;
            } else {
                j = w > 2.0f ? 1 : 0;
                // Above 2 the third shape is used alone; up to 2 the first fades into the second.
                a = w > 2.0f ? 1.0f : w * 0.5f;
            }
            const float* p = proto[3 * type + j];
            const float* q = proto[3 * type + j + 1];
            for (int k = 0; k < count; ++k) {
                // Shape point 92 serves both k0 and k0 + 1. With k0 = 93, points 92, 93, 94 and 95
                // read shape points 91, 92, 92 and 93.
                const int i = k <= k0 ? kResponseCentrePoint + (k - k0) : kResponseCentrePoint - 1 + (k - k0);
                float v;
                // A shifted shape does not cover the whole display, so its end value is held
                // beyond its edge.
                if (i < 0)
                    v = p[0];
                else if (i >= kResponseGridPoints)
                    v = p[kResponseGridPoints - 1];
                else
                    v = (1.0f - a) * p[i] + a * q[i];
                // The factor is 1/18, as the shapes were made with 18 dB of gain: 9 dB halves them
                // and a negative gain flips them. Notches have no gain to scale by.
                if (type != kTypeNotch) v = v * section.gain * 0.055555556f;
                curve[k] += v;
            }
        }
    }
}

}  // namespace GenericPluginFramework
