// The response display: the prototype table, the curve sums and the drawing, with pixel probes
// and golden pictures (regenerate with TREVKAEQ_UPDATE_GOLDEN=1 after checking the new ones).
#include <gtest/gtest.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eq/product/ResponseCurves.h"
#include "eq/product/ResponsePlot.h"

using namespace GenericPluginFramework;

namespace {

// Follows a response curve from band settings to pixels. ResponsePrototypes holds curves on a
// logarithmic frequency grid, ComputeResponseCurves shifts, scales and adds them into one dB value
// per column and channel, and ResponsePlot draws those columns into caller memory. The tests take
// these stages in that order, so a failure in an early one usually explains later ones. Drawing
// tests share Canvas, which surrounds the plot area with guard pixels, and the last test compares
// whole pictures with stored PNG files.
constexpr int kWidth = 187, kHeight = 49, kLeft = 269, kTop = 33;

// Switches off every band in both channels but keeps the flat program's types and sections. Tests
// that want a peak in band 1 or 2 set no type and rely on this.
TrevkaEQPSettings Silent() {
    TrevkaEQPSettings s = kTrevkaEQFlatSettings;
    for (auto& channel : s.active)
        for (int32_t& a : channel) a = 0;
    return s;
}

// A picture with a guard ring of 3 pixels on every side that the plot must never touch.
struct Canvas {
    static constexpr int kGuard = 3;
    static constexpr uint32_t kGuardColour = 0xFF123456u;
    static constexpr int kFullWidth = kWidth + 2 * kGuard;
    // Everything starts in the guard colour, 193 by 55 pixels. The constructor then blackens only
    // the inside.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kFullWidth * (kHeight + 2 * kGuard), kGuardColour);

    Canvas() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) at(x + kLeft, y + kTop) = 0xFF000000u;
    }
    // Takes the plot's own coordinates, so (269, 33) is the first inner pixel, at index 3 * 193 +
    // 3 = 582. Valid arguments reach 3 pixels beyond the plot on each side.
    uint32_t& at(int x, int y) { return pixels[(y - kTop + kGuard) * kFullWidth + (x - kLeft + kGuard)]; }
    // The plot gets a pointer into pixels and a stride in bytes that includes the guard, 193 * 4 =
    // 772. A run past the right edge therefore lands in the guard and not in the next row. The
    // canvas must outlive the plot.
    ResponsePlot Plot() {
        return ResponsePlot(kLeft, kTop, kWidth, kHeight, &at(kLeft, kTop), kFullWidth * 4);
    }
    bool GuardIntact() {
        for (int y = -kGuard; y < kHeight + kGuard; ++y)
            for (int x = -kGuard; x < kWidth + kGuard; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
                if (!inside && at(x + kLeft, y + kTop) != kGuardColour) return false;
            }
        return true;
    }
    // One value per column, so the curve length equals the plot width. Draw may change the arrays,
    // hence they are local.
    void Draw(const TrevkaEQPSettings& s, bool separate) {
        std::vector<float> l(kWidth), r(kWidth);
        ComputeResponseCurves(s, l.data(), r.data(), kWidth);
        Plot().Draw(l.data(), r.data(), kWidth, separate);
    }
    // The picture without the guard, for golden comparisons.
    std::vector<uint32_t> Picture() {
        // Rows follow each other without padding, so pixel (x, y) is at y * kWidth + x.
        // ExpectGolden relies on this layout.
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(at(x + kLeft, y + kTop));
        return out;
    }
};

// Packs an opaque pixel as alpha, red, green, blue from the top byte down, the layout of cairo's
// ARGB32. Red 1, green 2, blue 3 gives 0xFF010203.
uint32_t Pixel(PlotColour c) {
    return 0xFF000000u | c.red << 16 | c.green << 8 | c.blue;
}

// In update mode this writes the file and returns without comparing, so such a run proves nothing
// about the picture.
void ExpectGolden(const std::vector<uint32_t>& picture, const std::string& name) {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/eq/product/tests/golden/" + name + ".png";
    if (std::getenv("TREVKAEQ_UPDATE_GOLDEN")) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        uint8_t* data = cairo_image_surface_get_data(s);
        // Copied row by row because cairo chooses the stride, which may be larger than the row's
        // own 4 * kWidth bytes.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(data + y * cairo_image_surface_get_stride(s), &picture[y * kWidth], kWidth * 4);
        // Cairo must be told that the pixels were changed behind its back before it reads them
        // again.
        cairo_surface_mark_dirty(s);
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
        return;
    }
    // On failure cairo returns a surface in an error state, not null, so the status is checked
    // first. The size checks then keep the loop inside the stored image.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << path;
    ASSERT_EQ(cairo_image_surface_get_width(s), kWidth);
    ASSERT_EQ(cairo_image_surface_get_height(s), kHeight);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t stored;
            std::memcpy(&stored, data + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
            // Counts mismatches so that a changed picture gives one failure with a number instead
            // of thousands.
            differing += stored != picture[y * kWidth + x];
        }
    cairo_surface_destroy(s);
    EXPECT_EQ(differing, 0) << name;
}

}  // namespace

TEST(ResponseTable, GridAndGivenPrototypeRows) {
    EXPECT_DOUBLE_EQ(ResponseGridFrequency(0), 20.0);
    // The grid is geometric: 594.5 / 20 over 92 steps and 21251.8 / 20 over 189 steps both come to
    // about 3.76 % per step.
    EXPECT_NEAR(ResponseGridFrequency(92), 594.5, 0.05);
    EXPECT_NEAR(ResponseGridFrequency(189), 21251.8, 0.05);
    // Point 186 is the last of the 187 display columns, so the display ends near 19 kHz while the
    // table goes on to point 189.
    EXPECT_NEAR(ResponseGridFrequency(186), 19026.0, 0.5);
    struct Row {
        int curve;
        // Point 92 is the centre of every prototype. The samples cover its close neighbours and
        // both ends of the grid.
        float at0, at90, at91, at92, at93, at94, at189;
    };
    const Row rows[] = {
        {0, -0.005f, 3.679f, 7.127f, 18.0f, 14.433f, 4.991f, 0.0f},
        {1, 0.019f, 16.451f, 17.46f, 17.978f, 17.796f, 16.993f, 0.0f},
        {2, 0.505f, 17.934f, 17.98f, 17.999f, 17.993f, 17.96f, 0.003f},
        {3, 17.934f, 9.343f, 9.19f, 9.037f, 8.884f, 8.731f, 0.0f},
        {5, 18.001f, 10.434f, 9.798f, 9.159f, 8.518f, 7.88f, 0.0f},
        {8, 0.002f, 7.562f, 8.197f, 8.837f, 9.478f, 10.116f, 18.0f},
        {9, -0.005f, -15.711f, -20.75f, -96.0f, -25.115f, -17.827f, 0.0f},
        {11, -0.001f, -0.024f, -0.065f, -96.0f, -0.116f, -0.017f, 0.0f},
    };
    const auto& p = ResponsePrototypes();
    for (const Row& r : rows) {
        const float* c = p[r.curve];
        // Half a unit of the third decimal, the precision of the rows above.
        EXPECT_NEAR(c[0], r.at0, 0.0005) << r.curve;
        EXPECT_NEAR(c[90], r.at90, 0.0005) << r.curve;
        EXPECT_NEAR(c[91], r.at91, 0.0005) << r.curve;
        EXPECT_NEAR(c[92], r.at92, 0.0005) << r.curve;
        EXPECT_NEAR(c[93], r.at93, 0.0005) << r.curve;
        EXPECT_NEAR(c[94], r.at94, 0.0005) << r.curve;
        EXPECT_NEAR(c[189], r.at189, 0.0005) << r.curve;
    }
    // The computed rest: the steep shelves overshoot a little, where the definition says.
    EXPECT_NEAR(p[5][63], 18.449, 0.02);
    EXPECT_NEAR(p[8][122], 18.455, 0.02);
    // The notch must stay finite: its centre is held at -96 dB rather than falling without limit.
    for (int n = 0; n < kResponseGridPoints; ++n) {
        EXPECT_GE(p[9][n], -96.0f);
        EXPECT_LE(p[9][n], 0.01f);
    }
}

TEST(ResponseCurves, SectionsAreShiftedScaledAndPlacedAtTheGridEnds) {
    std::vector<float> l(kWidth), r(kWidth);
    const auto& p = ResponsePrototypes();
    // A 1-octave peak of +9 dB on the left at the grid point of 1 kHz: half the prototype.
    TrevkaEQPSettings s = Silent();
    s.active[0][1] = 1;
    s.section[0][1] = {1000.0f, 1.0f, 9.0f};
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    // A section is centred on the first grid point not below its frequency. For 1 kHz that is
    // point 107 at about 1034 Hz, as point 106 is at about 996 Hz.
    int k0 = 0;
    while (ResponseGridFrequency(k0) < 1000.0) ++k0;
    // Prototypes are made for 18 dB, so the gain is multiplied by 1/18: 9 dB gives 0.5, and 17.978
    // becomes about 8.99. The product is written out this way to match in float precision.
    EXPECT_FLOAT_EQ(l[k0], p[1][92] * 9.0f * 0.055555556f);
    EXPECT_FLOAT_EQ(l[k0 + 1], l[k0]);  // the centre serves both
    EXPECT_FLOAT_EQ(l[k0 - 1], p[1][91] * 9.0f * 0.055555556f);
    // Because the centre is used twice, columns right of it lag by one: k0 + 2 reads point 93,
    // while k0 - 1 on the left reads 91.
    EXPECT_FLOAT_EQ(l[k0 + 2], p[1][93] * 9.0f * 0.055555556f);
    // Exactly zero, since no band is active on the right channel.
    for (float v : r) EXPECT_EQ(v, 0.0f);

    // A notch adds -96 dB at its centre and the point after, whatever its gain.
    s = Silent();
    s.active[1][2] = 1;
    s.type[1][2] = kTypeNotch;
    s.section[1][2] = {1000.0f, 1.0f, 12.0f};
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    EXPECT_FLOAT_EQ(r[k0], -96.0f);
    EXPECT_FLOAT_EQ(r[k0 + 1], -96.0f);

    // Above the last grid point: centred as if at point 190 (a notch of quality 1 is prototype 9
    // alone, unscaled).
    s = Silent();
    s.active[0][0] = 1;
    s.type[0][0] = kTypeNotch;
    s.section[0][0] = {21896.0f, 1.0f, 0.0f};
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    // With the centre at 190, column k reads point 92 - (190 - k) = k - 98. Columns below 98 would
    // need negative points and repeat point 0 instead. The last column reads point 88, so the
    // notch's bottom stays off the display.
    for (int k = 0; k < 98; ++k) ASSERT_EQ(l[k], p[9][0]) << k;
    for (int k = 98; k < kWidth; ++k) ASSERT_EQ(l[k], p[9][k - 98]) << k;

    // At or below 20 Hz: centred on column 0.
    s.section[0][0].frequency = 15.0f;
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    EXPECT_EQ(l[0], -96.0f);
    EXPECT_EQ(l[1], -96.0f);
    EXPECT_EQ(l[2], p[9][93]);
}

TEST(ResponseCurves, WidthsInterpolateBetweenPrototypes) {
    std::vector<float> l(kWidth), r(kWidth);
    const auto& p = ResponsePrototypes();
    TrevkaEQPSettings s = Silent();
    s.active[0][0] = 1;
    s.type[0][0] = kTypePeak;
    s.section[0][0] = {20.0f, 2.5f, 18.0f};  // peak: a = 0.5 between 1 and 4 octaves
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    // The weight is (2.5 - 1) / (4 - 1) = 0.5, and 18 dB leaves the prototypes unscaled. With the
    // centre on column 0, column 10 reads point 92 + 10 - 1 = 101.
    EXPECT_NEAR(l[10], 0.5f * p[1][101] + 0.5f * p[2][101], 1e-5);
    s.type[0][0] = kTypeLowShelf;
    s.section[0][0].width = 3.0f;  // slope index 3: the steepest prototype alone
    // Uses the same buffers again, so the check below also shows that old contents are replaced,
    // not added to.
    ComputeResponseCurves(s, l.data(), r.data(), kWidth);
    EXPECT_NEAR(l[10], p[5][101], 1e-5);
}

TEST(ResponsePlot, FlatProgramDrawsOnlyTheCentreRow) {
    Canvas canvas;
    canvas.Draw(kTrevkaEQFlatSettings, false);
    const int centre = kTop + kHeight / 2;
    const uint32_t both = Pixel(kPlotBoth), half = Pixel(HalfIntensity(kPlotBoth));
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
        for (int y = kTop; y < kTop + kHeight; ++y) {
            uint32_t expected = 0xFF000000u;
            if (x % 2 == 0 && y == centre) expected = half;
            // The centre row is 33 + 49 / 2 = 57. Odd columns have row 57 at half and row 58 at
            // full intensity, and even columns have row 57 alone, at half.
            if (x % 2 == 1 && (y == centre || y == centre + 1)) expected = y % 2 == 0 ? both : half;
            ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ResponsePlot, ValuesBeyondTwentyDbStopAtTheEdgeAndNothingIsWrittenOutside) {
    // No pixel memory is needed here, as this object is asked only for its arithmetic and never
    // draws.
    ResponsePlot plot(kLeft, kTop, kWidth, kHeight, nullptr, 0);
    // 49 rows span 40 dB, from -20 to +20.
    EXPECT_FLOAT_EQ(plot.PixelsPerDb(), 1.225f);
    // Lengths round to the nearest pixel with halves away from zero: 24.5 becomes 25, 0.49 becomes
    // 0 and -0.502 becomes -1. Note that 25 is more than the 24 rows on either side of the centre
    // row.
    EXPECT_EQ(plot.Length(20.0f), 25);
    EXPECT_EQ(plot.Length(-20.0f), -25);
    EXPECT_EQ(plot.Length(0.4f), 0);
    EXPECT_EQ(plot.Length(-0.41f), -1);
    for (bool separate : {false, true}) {
        Canvas canvas;
        std::vector<float> l(kWidth), r(kWidth);
        for (int k = 0; k < kWidth; ++k) {
            l[k] = (k / 9) % 2 ? 60.0f : -60.0f;  // jumps from edge to edge
            r[k] = (k / 5) % 2 ? -35.0f : 35.0f;
        }
        // NaN fails every ordered comparison, so it can slip through a plain limit check. The
        // guard must stay intact even then.
        l[40] = NAN;
        canvas.Plot().Draw(l.data(), r.data(), kWidth, separate);
        // Draw limits the caller's arrays in place: -60 is left as -20, and 35 as 20.
        EXPECT_EQ(l[0], -20.0f);
        EXPECT_EQ(r[0], 20.0f);
        EXPECT_TRUE(canvas.GuardIntact()) << separate;
    }
}

TEST(ResponsePlot, GoldenPictures) {
    // Opposite peaks part the two curves, the shared notch brings them together at the bottom, and
    // the shelf on the left alone parts them again, so one picture holds equal and different
    // columns.
    TrevkaEQPSettings s = Silent();
    s.active[0][2] = s.active[1][2] = 1;
    s.section[0][2] = {400.0f, 1.0f, 6.0f};
    s.section[1][2] = {400.0f, 1.0f, -6.0f};
    s.active[0][5] = s.active[1][5] = 1;
    s.type[0][5] = s.type[1][5] = kTypeNotch;
    s.section[0][5] = s.section[1][5] = {5000.0f, 10.0f, 0.0f};
    s.active[0][6] = 1;
    s.type[0][6] = kTypeHighShelf;
    s.section[0][6] = {9000.0f, 3.0f, 12.0f};
    for (bool separate : {false, true}) {
        Canvas canvas;
        canvas.Draw(s, separate);
        ExpectGolden(canvas.Picture(), separate ? "response-separate" : "response-linked");
    }
    // Green above and red below the centre line when linked: probe the 400 Hz column.
    Canvas canvas;
    canvas.Draw(s, false);
    // For 400 Hz this stops at point 82, so x is 269 + 82 = 351, which is already odd.
    int k0 = 0;
    while (ResponseGridFrequency(k0) < 400.0) ++k0;
    int x = kLeft + k0;
    if (x % 2 == 0) ++x;  // an odd column: full and half rows
    const int centre = kTop + kHeight / 2;
    const uint32_t greens[2] = {Pixel(kPlotLeft), Pixel(HalfIntensity(kPlotLeft))};
    const uint32_t reds[2] = {Pixel(kPlotRight), Pixel(HalfIntensity(kPlotRight))};
    // 6 dB is about 7 rows, so 4 rows off the centre is well inside the coloured part. Either
    // intensity is accepted because it depends on the row.
    EXPECT_TRUE(canvas.at(x, centre - 4) == greens[0] || canvas.at(x, centre - 4) == greens[1]);
    EXPECT_TRUE(canvas.at(x, centre + 4) == reds[0] || canvas.at(x, centre + 4) == reds[1]);
}
