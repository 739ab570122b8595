// The band gain values in their cells: each value inside its own cell with room around it, nothing
// (fader handles, the LINK button, the other channel's value) drawn over a cell, at both ends of
// the gain range, at 0 dB and for a notch's "-inf", both channels, LINK on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/tests/EditorFixture.h"

using namespace GenericPluginFramework;

namespace {

using EditorTest = trevkatest::EditorFixture;

// The cells as the editor's art draws them: band b's left (green) and right (red) cell.
constexpr long kCellTop = 302, kCellHeight = 15, kCellWidth = 21;
CRect Cell(int band, int channel) {
    const long left = 246 + 45 * band + channel * 22;
    return CRect(left, kCellTop, left + kCellWidth, kCellTop + kCellHeight);
}
// The values' colours, dark green and dark red.
const int kInk[2][3] = {{0, 82, 24}, {118, 0, 0}};

struct Rgb {
    int r, g, b;
};
Rgb Split(uint32_t p) {
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// How far p lies from the line between the cell's fill and its ink, and where along it (0 the
// fill, 1 the ink): glyph edges blend the two, anything else drawn there lies off the line.
std::pair<double, double> OnInkLine(Rgb p, Rgb fill, const int* ink) {
    const double d[3] = {double(ink[0] - fill.r), double(ink[1] - fill.g), double(ink[2] - fill.b)};
    const double v[3] = {double(p.r - fill.r), double(p.g - fill.g), double(p.b - fill.b)};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double a = std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0);
    double off = 0;
    for (int i = 0; i < 3; ++i) off = std::max(off, std::abs(v[i] - a * d[i]));
    return {off, a};
}

}  // namespace

TEST_F(EditorTest, GainValuesSitInsideTheirOwnCellsWithNothingOverThem) {
    eq->effect->setParameter(kParamLink, 1.0f);
    const struct {
        const char* name;
        float gain;  // normalized; both channels
        bool notch;
    } cases[] = {{"-18", 0.0f, false}, {"0", 0.5f, false}, {"+18", 1.0f, false}, {"-inf", 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b = 0; b < 7; ++b) {
            eq->effect->setParameter(BandParameter(b, kKindType), c.notch ? 1.0f : 0.0f);
            eq->effect->setParameter(BandParameter(b, kKindGainL), c.gain);
            eq->effect->setParameter(BandParameter(b, kKindGainR), c.gain);
        }
        for (int i = 0; i < 3; ++i) editor->idle();
        std::filesystem::create_directories(TREVKAEQ_ARTIFACTS);
        frame->writePNG(std::string(TREVKAEQ_ARTIFACTS) + "/trevkaeq_gain_cells_" + c.name + ".png");

        for (int b = 0; b < 7; ++b) {
            for (int ch = 0; ch < 2; ++ch) {
                SCOPED_TRACE("band " + std::to_string(b + 1) + (ch ? " right" : " left"));
                const CRect cell = Cell(b, ch);
                const std::vector<uint32_t> pixels = Pixels(cell);
                // The fill: the cell's commonest colour.
                std::map<uint32_t, int> counts;
                for (uint32_t p : pixels) ++counts[p];
                const Rgb fill = Split(std::max_element(counts.begin(), counts.end(), [](auto& x, auto& y) {
                                           return x.second < y.second;
                                       })->first);
                long inkLeft = cell.right, inkRight = cell.left, inkTop = cell.bottom, inkBottom = cell.top;
                std::string foreign;  // the first pixel that is neither the cell nor its value
                for (long y = cell.top; y < cell.bottom; ++y) {
                    for (long x = cell.left; x < cell.right; ++x) {
                        // The rounded corners blend with what lies around the cell.
                        const bool corner = (x < cell.left + 2 || x >= cell.right - 2) &&
                                            (y < cell.top + 2 || y >= cell.bottom - 2);
                        if (corner) continue;
                        const Rgb p = Split(pixels[size_t((y - cell.top) * cell.width() + (x - cell.left))]);
                        const auto [off, a] = OnInkLine(p, fill, kInk[ch]);
                        if (off > 24) {
                            if (foreign.empty())
                                foreign = std::to_string(x) + "," + std::to_string(y) + ": " +
                                          std::to_string(p.r) + " " + std::to_string(p.g) + " " +
                                          std::to_string(p.b);
                        } else if (a > 0.2) {
                            inkLeft = std::min(inkLeft, x);
                            inkRight = std::max(inkRight, x + 1);
                            inkTop = std::min(inkTop, y);
                            inkBottom = std::max(inkBottom, y + 1);
                        }
                    }
                }
                EXPECT_EQ(foreign, "") << "something else is drawn over the cell";
                ASSERT_LT(inkLeft, inkRight) << "the value is drawn";
                // Room on every side, and centred to a pixel.
                EXPECT_GE(inkLeft, cell.left + 1);
                EXPECT_LE(inkRight, cell.right - 1);
                EXPECT_GE(inkTop, cell.top + 2);
                EXPECT_LE(inkBottom, cell.bottom - 2);
                EXPECT_LE(std::abs((inkLeft + inkRight) - (cell.left + cell.right)), 2)
                    << inkLeft << ".." << inkRight << " in " << cell.left << ".." << cell.right;
                // Nothing touches the cell from above or below (a handle, the LINK button): the rows
                // right outside it show the dark panel.
                for (long y : {cell.top - 1, cell.bottom}) {
                    const std::vector<uint32_t> row = Pixels(CRect(cell.left, y, cell.right, y + 1));
                    for (size_t i = 0; i < row.size(); ++i) {
                        const Rgb p = Split(row[i]);
                        EXPECT_LT(std::max({p.r, p.g, p.b}), 80)
                            << "touching at " << cell.left + long(i) << "," << y;
                    }
                }
            }
        }
    }
}
