// Draws the response curves into a picture of the display's size: filled bars from the 0 dB centre
// row when the channels are linked, two dotted line curves when not. Plain pixel code on an ARGB32
// raster (the format of the kit's off-screen pictures); every write is clipped to the picture, since
// the runs and dots of a curve at its ±20 dB limit reach a row or two beyond it.
#pragma once

#include <cstdint>

namespace GenericPluginFramework {

struct PlotColour {
    uint8_t red, green, blue, unused;
};

inline PlotColour HalfIntensity(PlotColour c) {
    return {static_cast<uint8_t>(c.red / 2), static_cast<uint8_t>(c.green / 2),
            static_cast<uint8_t>(c.blue / 2), c.unused};
}

// Colours of the equalizer's display.
constexpr PlotColour kPlotLeft{0, 221, 51, 0};
constexpr PlotColour kPlotRight{204, 0, 0, 0};
constexpr PlotColour kPlotBoth{255, 255, 0, 0};

class ResponsePlot {
public:
    // The picture covers editor pixels left..left+width-1, top..top+height-1; `pixels` holds its
    // rows (stride in bytes), 0xAARRGGBB each.
    ResponsePlot(int left, int top, int width, int height, uint32_t* pixels, int stride);

    void SetColours(PlotColour left, PlotColour right, PlotColour both);
    // Limits both curves to ±20 dB in place, then draws `count` columns from the left edge.
    void Draw(float* leftCurve, float* rightCurve, int count, bool separate);

    int CentreRow() const { return top_ + height_ / 2; }
    float PixelsPerDb() const { return static_cast<float>(height_) * 0.5f * 0.05f; }
    // Pixel length of a dB value: rounded half away from zero.
    int Length(float db) const;

private:
    void Set(int x, int y, PlotColour c);
    void RunUp(int x, int y0, int n, PlotColour c);
    void RunDown(int x, int y0, int n, PlotColour c);
    void Dot(int x, int y, PlotColour c, bool oddStyle);
    void Link(int x, int from, int to, PlotColour c);
    void Bars(int x, float l, float r);

    int left_, top_, width_, height_;
    uint32_t* pixels_;
    int stride_;
    PlotColour left_colour_ = kPlotLeft, right_colour_ = kPlotRight, both_colour_ = kPlotBoth;
};

}  // namespace GenericPluginFramework
