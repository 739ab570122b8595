/*
 * Turns two dB curves into pixels, one column per curve point. Draw first limits the values, then
 * paints either bars from the centre row or two separate lines. Bars are made of vertical runs and
 * lines of dots linked to the previous column's row. All of it ends in Set, which converts editor
 * coordinates to picture coordinates and clips. Rows grow downwards, so positive lengths are
 * subtracted from the centre row.
 */
#include "eq/product/ResponsePlot.h"

#include <algorithm>
#include <cstdlib>

namespace GenericPluginFramework {

namespace {

constexpr float kLimitDb = 20.0f;

bool Odd(int v) {
    return (v & 1) != 0;
}

// ±20 dB; a value that is not a number draws as 0 dB.
float Limit(float v) {
    // Only NaN differs from itself. std::clamp would pass it through, and converting it to int in
    // Length is undefined.
    return v == v ? std::clamp(v, -kLimitDb, kLimitDb) : 0.0f;
}

}  // namespace

ResponsePlot::ResponsePlot(int left, int top, int width, int height, uint32_t* pixels, int stride)
    : left_(left), top_(top), width_(width), height_(height), pixels_(pixels), stride_(stride) {}

void ResponsePlot::SetColours(PlotColour left, PlotColour right, PlotColour both) {
    left_colour_ = left, right_colour_ = right, both_colour_ = both;
}

int ResponsePlot::Length(float db) const {
    const float v = db * PixelsPerDb();
    // The cast cuts towards zero, so the half is added in the direction of the sign. At 5 pixels
    // per dB, 2.5 dB gives 13 and -2.5 dB gives -13.
    return static_cast<int>(db > 0.0f ? v + 0.5f : v - 0.5f);
}

void ResponsePlot::Set(int x, int y, PlotColour c) {
    const int col = x - left_, row = y - top_;
    if (!pixels_ || col < 0 || row < 0 || col >= width_ || row >= height_) return;
    // The stride counts bytes, so the row offset is applied to a byte pointer.
    uint32_t* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels_) + row * stride_);
    line[col] =
        0xFF000000u | static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// Even columns: the whole run in half intensity. Odd columns: pairs of rows, the even row full and
// the odd one half, which gives the bars their ribbed look.
void ResponsePlot::RunUp(int x, int y0, int n, PlotColour c) {
    const PlotColour half = HalfIntensity(c);
    if (!Odd(x)) {
        for (int r = y0; r >= y0 - n; --r) Set(x, r, half);
        return;
    }
    for (int r = y0; r >= y0 - n; r -= 2) {
        Set(x, r, Odd(r) ? half : c);
        Set(x, r - 1, Odd(r - 1) ? half : c);
    }
}

// Here n is zero or negative, as Length returns it for values below 0 dB: n = -4 from row 50
// covers 50 to 54. A positive n paints nothing.
void ResponsePlot::RunDown(int x, int y0, int n, PlotColour c) {
    const PlotColour half = HalfIntensity(c);
    if (!Odd(x)) {
        for (int r = y0; r <= y0 - n; ++r) Set(x, r, half);
        return;
    }
    for (int r = y0; r <= y0 - n; r += 2) {
        Set(x, r, Odd(r) ? half : c);
        Set(x, r + 1, Odd(r + 1) ? half : c);
    }
}

void ResponsePlot::Dot(int x, int y, PlotColour c, bool oddStyle) {
    const PlotColour half = HalfIntensity(c);
    if (oddStyle) {
        Set(x, y - 1, half);
        Set(x, y, c);
        Set(x, y + 1, half);
    } else {
        Set(x, y, half);
        Set(x, y + 1, half);
    }
}

// Fills the vertical gap between two columns. Dots three rows high at steps of two overlap, so the
// line has no holes. From 10 to 15 they sit at 15, 13 and 11, starting at the new row; a change of
// one row or less needs a single dot.
void ResponsePlot::Link(int x, int from, int to, PlotColour c) {
    if (to - from >= 2) {
        for (int r = to; r > from; r -= 2) Dot(x, r, c, true);
    } else if (to - from < -1) {
        for (int r = to; r <= from; r += 2) Dot(x, r, c, true);
    } else {
        Dot(x, to, c, Odd(x));
    }
}

void ResponsePlot::Bars(int x, float l, float r) {
    const int centre = CentreRow();
    const int hL = Length(l), hR = Length(r);
    if (l == r) {
        if (l > 0.0f)
            RunUp(x, centre, hL, both_colour_);
        else
            RunDown(x, centre, hL, both_colour_);
    } else if (l >= 0.0f && r >= 0.0f) {
        const int common = std::min(hL, hR);
        RunUp(x, centre, common, both_colour_);
        // The excess starts on the last shared row and paints over it. With centre 100, hL = 10
        // and hR = 4, rows 100 to 96 are shared and 96 to 90 take the left colour.
        RunUp(x, centre - common, std::abs(hL - hR), hL > hR ? left_colour_ : right_colour_);
    } else if (l < 0.0f && r < 0.0f) {
        // Lengths are negative here, so the larger one is the shorter bar.
        const int common = std::max(hL, hR), further = std::min(hL, hR);
        RunDown(x, centre, common, both_colour_);
        RunDown(x, centre - common, further - common, hR < hL ? right_colour_ : left_colour_);
    } else if (l < 0.0f) {
        RunDown(x, centre, hL, left_colour_);
        RunUp(x, centre, hR, right_colour_);
    } else {
        RunUp(x, centre, hL, left_colour_);
        RunDown(x, centre, hR, right_colour_);
    }
}

void ResponsePlot::Draw(float* leftCurve, float* rightCurve, int count, bool separate) {
    for (int k = 0; k < count; ++k) {
        leftCurve[k] = Limit(leftCurve[k]);
        rightCurve[k] = Limit(rightCurve[k]);
    }
    if (!separate) {
        for (int k = 0; k < count; ++k) Bars(left_ + k, leftCurve[k], rightCurve[k]);
        return;
    }
    const int centre = CentreRow();
    int lastL = 0, lastR = 0;
    for (int k = 0; k < count; ++k) {
        const int x = left_ + k;
        const int yL = centre - Length(leftCurve[k]), yR = centre - Length(rightCurve[k]);
        // The first column has no previous row to link from, so it gets plain dots.
        if (k == 0) {
            if (yL != yR) {
                Dot(x, yL, left_colour_, Odd(x));
                Dot(x, yR, right_colour_, Odd(x));
            } else {
                Dot(x, yL, both_colour_, Odd(x));
            }
        } else if (yL == yR) {
            Link(x, lastL, yL, both_colour_);
        } else {
            Link(x, lastL, yL, left_colour_);
            // Drawn after the left line, so the right colour wins where the two overlap.
            Link(x, lastR, yR, right_colour_);
        }
        // Must be updated for every column, including those where the lines coincide, or the next
        // link would start from an old row.
        lastL = yL, lastR = yR;
    }
}

}  // namespace GenericPluginFramework
