// The reverb display as the editor builds it: 289 x 99, 0 .. 20 s on a power axis of exponent
// 2.7027. The time axis, the envelopes' shapes and order, the fill alpha, the reflection bars,
// and the decay drag.
#include "ControlsFixture.h"
#include "reverb/controls/CReverbDisplay.h"

#include <cmath>

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;

namespace {

// The display with three entries: decay under tag 3, attack under 7 and pre-delay under 9. Paths,
// bars and the painting order are worked out while drawing, so tests change a setting, draw
// through pixel, and then read the geometry.
class ReverbDisplay : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The scaling is passed to the display by address, so it is a member of the fixture and
        // not a local of SetUp.
        decay.exponent = 2.7027f;
        const int32_t tags[] = {3, 7, 9};
        display = add(
            new CReverbDisplay(CRect(5, 50, 294, 149), &recorder, 147, 3, tags, 0.f, 20.f, panel, &decay));
    }
    // The inverse of the power axis, in whole pixels. Short times get more room: 1 s of 20 s is at
    // trunc(289 * 0.05^0.37) = 95, a third of the width.
    static CCoord timeX(double seconds) {
        return CCoord(std::floor(289.0 * std::pow(seconds / 20.0, 1.0 / 2.7027)));
    }
    // The outline's points in whole pixels.
    std::vector<CPoint> outline(int band) const {
        // Path points lie on pixel centres, so the half pixel is taken off before truncating.
        std::vector<CPoint> points;
        for (const auto& figure : display->GetOutlinePath(band).getFigures())
            for (const auto& p : figure.points)
                points.push_back(CPoint(CCoord(p.x - 0.5), CCoord(p.y - 0.5)));
        return points;
    }

    Kelmora::CVstScalingPow<float> decay;
    CReverbDisplay* display = nullptr;
};

TEST_F(ReverbDisplay, ReflectionBarsStandOnTheTimeAxis) {
    // The pre-delay is given in milliseconds and shifts every reflection: one at 100 ms stands at
    // 0.15 s on the axis.
    display->SetPredelay(50.f);
    EarlyReflectionList list{};
    list.reflections[0] = {0.f, 0.9f};  // not shown: the first bar marks the pre-delay
    list.reflections[1] = {100.f, 0.5f};
    list.reflections[2] = {500.f, 1.f};
    list.count = 3;
    display->SetReflections(list);
    EXPECT_EQ(display->GetBarScale(), 141);
    pixel(0, 0);
    ASSERT_EQ(display->GetBarCount(), 3);
    // The first bar has no height, although its reflection has a strength of 0.9.
    EXPECT_EQ(display->GetBar(0), CRect(timeX(0.05), 99, timeX(0.05), 99));
    // Height is strength times the bar scale, truncated: 0.5 * 141 gives 70.
    EXPECT_EQ(display->GetBar(1), CRect(timeX(0.15), 99, timeX(0.15), 99 - 70));
    // At full strength the bar is 141 high and ends 42 pixels above the display's top edge.
    EXPECT_EQ(display->GetBar(2), CRect(timeX(0.55), 99, timeX(0.55), 99 - 141));
    // The shadow stands one pixel to the right and is one pixel shorter.
    EXPECT_EQ(display->GetBarShadow(1), CRect(timeX(0.15) + 1, 99, timeX(0.15) + 1, 99 - 69));
    // The bar is painted in its colour over the envelopes.
    const CColor bar = pixel(5 + timeX(0.15), 50 + 90);
    EXPECT_EQ(bar.red, 255);
    EXPECT_EQ(bar.green, 192);

    // The other two entries keep their data, but the count alone decides how many bars there are.
    list.count = 1;
    display->SetReflections(list);
    display->setDirty(true);
    pixel(0, 0);
    EXPECT_EQ(display->GetBarCount(), 1);
    EXPECT_EQ(display->GetBar(0).height(), 0);
    EXPECT_FLOAT_EQ(display->DecayFromPosition(1.f), 20.f);
}

TEST_F(ReverbDisplay, AttackShapesTheRiseAtThePredelay) {
    display->SetPredelay(1000.f);
    display->SetDecay(2.f);
    display->SetAttack(0.f);
    pixel(0, 0);
    const CCoord xP = timeX(1.0);
    // The outline starts on the base line at the pre-delay, and its second point is the top of the
    // rise. The points are copied, so they are fetched again after the next draw.
    auto fill = display->GetFillPath(0).getFigures().front().points;
    EXPECT_EQ(CCoord(fill[0].x - 0.5), xP);
    EXPECT_EQ(CCoord(fill[0].y - 0.5), 99);
    EXPECT_EQ(CCoord(fill[1].y - 0.5), CReverbDisplay::kPeakLine);  // straight up to the peak

    display->SetAttack(1.f);
    display->setDirty(true);
    pixel(0, 0);
    fill = display->GetFillPath(0).getFigures().front().points;
    // Full attack puts the second point at trunc(79.2 + 10) = 89, ten pixels above the base line
    // at 99.
    EXPECT_EQ(CCoord(fill[1].y - 0.5), CCoord(99 * 0.8 + 10));  // 80 % of the height below the peak
}

TEST_F(ReverbDisplay, WithoutEchoTheEdgesAreStraightAndLongTimesCloseAtTheCorner) {
    display->SetDecay(4.f);
    // The ratios multiply the decay: 4 s becomes 2 s, 4 s and 20 s for the low, mid and high
    // bands.
    display->SetBandRatios(0.5f, 1.f, 5.f);  // the high band outlasts the axis
    pixel(0, 0);
    for (int band : {0, 1}) {
        // Point 0 is the foot of the rise, so the line is drawn from point 1 to the last point and
        // the others are compared with it.
        const auto points = outline(band);
        // Equal steps (within a pixel's rounding) from the attack onwards.
        const double slope = double(points.back().v - points[1].v) / double(points.back().h - points[1].h);
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_NEAR(points[i].v, points[1].v + slope * double(points[i].h - points[1].h), 1.0)
                << band << " " << i;
    }
    // The high band has not faded out where the axis ends, so its edge stops above the base line.
    // The fill then needs the bottom right corner as its last point.
    EXPECT_LT(outline(2).back().v, 99);
    const auto& high = display->GetFillPath(2).getFigures().front().points;
    EXPECT_EQ(CCoord(high.back().x - 0.5), 289);
    EXPECT_EQ(CCoord(high.back().y - 0.5), 99);

    // An echo pulls the edge down in ripples, never up.
    display->SetEchoIntensity(1.f);
    display->setDirty(true);
    pixel(0, 0);
    const auto rippled = outline(1);
    // Draws the same band once more without echo. The rippled points are already a copy, so the
    // second draw does not disturb them.
    const auto straight = [&] {
        display->SetEchoIntensity(0.f);
        display->setDirty(true);
        pixel(0, 0);
        return outline(1);
    }();
    // The outlines are compared point by point, which needs equal lengths.
    ASSERT_EQ(rippled.size(), straight.size());
    int deeper = 0;
    for (size_t i = 0; i < rippled.size(); ++i) {
        // y grows downwards, so a larger v is a lower level.
        EXPECT_GE(rippled[i].v, straight[i].v);
        // More than 2 pixels, so that rounding does not count as a ripple.
        if (rippled[i].v > straight[i].v + 2) ++deeper;
    }
    EXPECT_GT(deeper, 10);
}

TEST_F(ReverbDisplay, LongestDecayIsPaintedFirstAndTiesKeepBandOrder) {
    using Order = std::array<int32_t, 3>;
    // With ratios 0.5, 2 and 1 the order is 1, 2, 0, so shorter envelopes are painted over longer
    // ones. In the last row bands 0 and 2 tie, and the lower index goes first.
    const std::pair<std::array<float, 3>, Order> cases[] = {
        {{1.f, 1.f, 1.f}, Order{0, 1, 2}},
        {{0.5f, 2.f, 1.f}, Order{1, 2, 0}},
        {{2.f, 1.f, 2.f}, Order{0, 2, 1}},
    };
    for (const auto& [ratios, order] : cases) {
        display->SetBandRatios(ratios[0], ratios[1], ratios[2]);
        display->setDirty(true);
        pixel(0, 0);
        EXPECT_EQ(display->GetDrawingOrder(), order);
    }
}

TEST_F(ReverbDisplay, DensitySetsTheFillAlpha) {
    EXPECT_EQ(display->GetFillColour(1).alpha, 100);
    display->SetDensity(0.5f);
    // Density 0.5 gives 90 and 1 gives 150. The 100 above applies while no density has been set.
    EXPECT_EQ(display->GetFillAlpha(), 90);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(display->GetFillColour(k).alpha, 90);
    display->SetDensity(1.f);
    EXPECT_EQ(display->GetFillColour(2), (CColor{210, 210, 210, 150}));
}

TEST_F(ReverbDisplay, VerticalDragMovesTheDecayAndShiftIsTenTimesFiner) {
    display->SetDecayRange(2.f, 0.1f, 20.f, 1.f);
    // Entries hold positions on the axis from 0 to 1, not seconds, so the start is read back
    // rather than taken as 2.
    const float start = display->GetValueAt(0);
    host->press(CPoint(100, 120), kLButton, path({CPoint(100, 120), CPoint(150, 90)}, kLButton));
    // The pointer also moved 50 pixels sideways, which does not count. Going up 30 of 99 pixels
    // adds 0.303.
    EXPECT_NEAR(display->GetValueAt(0), start + 30.f / 99.f, 1e-5f);
    EXPECT_EQ(takeEvents().front(), "begin 3");

    // Back to the same start, so the fine drag can be compared: 30 pixels now count as 3.
    display->SetValueAt(0, start);
    host->press(CPoint(100, 120), kLButton | kShift,
                path({CPoint(100, 120), CPoint(100, 90)}, kLButton | kShift));
    EXPECT_NEAR(display->GetValueAt(0), start + 3.f / 99.f, 1e-5f);
    EXPECT_EQ(takeEvents().back(), "end 3");

    // Control + click restores all three defaults and reports once, without a gesture.
    display->SetAttackRange(0.3f, 0.f, 1.f, 0.1f);
    display->SetPredelayRange(20.f, 0.f, 500.f, 10.f);
    host->click(CPoint(100, 120), kLButton | kControl);
    EXPECT_NEAR(display->DecayFromPosition(display->GetValueAt(0)), 1.f, 1e-4f);
    EXPECT_FLOAT_EQ(display->GetValueAt(1), 0.1f);
    // The pre-delay shares the decay's time axis, so the same conversion reads it: 10 ms is 0.01
    // s.
    EXPECT_NEAR(display->DecayFromPosition(display->GetValueAt(2)), 0.01f, 1e-6f);
    // The report carries the display's own tag 147, whereas drag gestures carry the tag of the
    // entry.
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"changed 147 0.000"});
}

}  // namespace
