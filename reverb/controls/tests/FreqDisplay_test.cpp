// The frequency display as the editor builds it: 289 x 93, 15 Hz .. 20 kHz on a 3.5 power
// axis, ratios 0.03 .. 5.5, a crossover gap of 0.1. Geometry, the cut curve, the rolloff labels,
// and the drags with their pushes, freezes, modifiers, cursors and edit gestures.
#include "ControlsFixture.h"
#include "reverb/controls/CFreqDisplay.h"

#include <cmath>

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;

namespace {

// Records, at each report, the positions and the cursor the frame shows.
struct Reports : CControlListener {
    headless::HeadlessFrame* host = nullptr;
    std::vector<CCursorType> cursors;
    int count = 0;
    void valueChanged(CDrawContext*, CControl*) override {
        ++count;
        cursors.push_back(host->cursor());
    }
};

class FreqDisplay : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        frequency.exponent = 3.5f;
        reports.host = host;
        const int32_t tags[] = {12, 11, 10, 13, 14};
        display = add(new CFreqDisplay(CRect(5, 50, 294, 143), &reports, 146, 5, tags, panel, 2.f, 15.f,
                                       20000.f, 0.03f, 5.5f, 0.1f, &frequency, &ratio));
        // Bars at 0.2, 0.3, 0.2 (tops at y 74, 65, 74), crossovers at 0.3 and 0.5 (x 86, 144).
        for (int i = 0; i < 3; ++i) display->SetValueAt(i, i == 1 ? 0.3f : 0.2f);
        display->SetValueAt(3, 0.3f);
        display->SetValueAt(4, 0.5f);
        display->SetTagMax(14, 0.7f);
    }
    // A point given in the display's own pixels.
    static CPoint at(CCoord x, CCoord y) { return CPoint(5 + x, 50 + y); }
    // Presses at from, moves horizontally through the offsets, releases at the last one.
    void dragBy(CPoint from, std::initializer_list<CCoord> dxs, long modifiers = 0) {
        std::vector<CPoint> points;
        for (CCoord dx : dxs) points.push_back(CPoint(from.h + dx, from.v));
        std::vector<headless::PointerState> states;
        for (const CPoint& p : points) states.push_back({p, kLButton | modifiers});
        states.push_back({points.back(), modifiers});
        host->press(from, kLButton | modifiers, states);
    }

    Kelmora::CVstScalingPow<float> frequency;
    Kelmora::CVstScaling_Naldor_Ratio<float> ratio;
    Reports reports;
    CFreqDisplay* display = nullptr;
};

TEST_F(FreqDisplay, GeometryAndTheFlatCurveWithBothCutsOff) {
    EXPECT_EQ(display->GetZeroLine(), 46);
    display->SetCutFrequencies(20.f, 18000.f);
    pixel(0, 0);
    const auto& points = display->GetCurvePoints();
    ASSERT_EQ(points.size(), 58u);
    EXPECT_EQ(points.front(), CPoint(0, 46));
    for (const CPoint& p : points) EXPECT_EQ(p.v, 46);
    EXPECT_GE(points.back().h, 288);
    // The curve (near black) lies on row 46 over the 0 dB line; the rows beside it do not.
    for (CCoord x : {20, 150, 280}) {
        EXPECT_LT(pixel(5 + x, 50 + 46).red, 20) << x;
        EXPECT_GT(pixel(5 + x, 50 + 45).red, 60) << x;
    }
    EXPECT_FLOAT_EQ(display->FrequencyFromPosition(1.f), 20000.f);
    EXPECT_FLOAT_EQ(display->FrequencyFromPosition(0.5f), 15.f + 19985.f * std::pow(0.5f, 3.5f));
}

TEST_F(FreqDisplay, CutCurvesFollowTheSwitchesOnlyAtTheNextCutFrequencies) {
    display->SetLoCutOn(true);
    pixel(0, 0);
    display->SetCutFrequencies(500.f, 20000.f);
    display->setDirty(true);  // as the editor does after the cut setters
    pixel(0, 0);
    const auto loCut = display->GetCurvePoints();
    EXPECT_GT(loCut.front().v, 46 + 40);  // far down at 15 Hz
    EXPECT_EQ(loCut.back().v, 46);

    // The hi cut switch alone changes nothing until the frequencies come again.
    display->SetHiCutOn(true);
    display->setDirty(true);
    pixel(0, 0);
    EXPECT_EQ(display->GetCurvePoints(), loCut);

    // A corner above 0.499 of the rate acts as 0.499 of the rate.
    display->SetCutFrequencies(500.f, 30000.f);
    display->setDirty(true);
    pixel(0, 0);
    const auto clamped = display->GetCurvePoints();
    display->SetCutFrequencies(500.f, 0.499f * 44100.f);
    display->setDirty(true);
    pixel(0, 0);
    EXPECT_EQ(display->GetCurvePoints(), clamped);
}

TEST_F(FreqDisplay, RolloffLabelsShowOnlyAtTheExactMinimum) {
    Picture labels(kTwoState);  // 20 x 20: the lo label blue above, the hi label green below
    display->SetRolloffLabels(labels);
    display->SetTagMin(12, 0.2f);  // the low bar stands at its minimum
    EXPECT_EQ(pixel(5 + 10, 50 + 8).blue, 255);
    EXPECT_NE(pixel(5 + 289 - 13, 50 + 8).green, 255);
    display->SetValueAt(0, 0.2001f);
    EXPECT_NE(pixel(5 + 10, 50 + 8).blue, 255);
    display->SetTagMin(10, 0.2f);
    display->setDirty(true);
    EXPECT_EQ(pixel(5 + 289 - 13, 50 + 8).green, 255);
}

TEST_F(FreqDisplay, DraggingTheLowMidCrossoverPushesTheOtherAndFreezesAtItsMaximum) {
    // From inside the low band, above the bars: the nearer crossover (low-mid) moves.
    const CPoint from = at(72, 30);
    dragBy(from, {29, 58});  // +0.2007: the mid-high is pushed to keep the gap
    EXPECT_NEAR(display->GetValueAt(3), 0.3f + 58.f / 289.f, 1e-5f);
    EXPECT_NEAR(display->GetValueAt(4) - display->GetValueAt(3), 0.1f, 1e-5f);
    EXPECT_EQ(display->GetDragTag(), -1);

    // Past the pushed one's maximum (0.7) nothing moves any more, until the pointer comes back.
    display->SetValueAt(3, 0.3f);
    display->SetValueAt(4, 0.5f);
    dragBy(from, {29, 58, 80, 100, 120});
    const float frozen = display->GetValueAt(3);
    EXPECT_LT(display->GetValueAt(4), 0.7f);
    EXPECT_NEAR(frozen, 0.3f + 80.f / 289.f, 1e-5f);  // the last pass that kept within the maximum
    display->SetValueAt(3, 0.3f);
    display->SetValueAt(4, 0.5f);
    dragBy(from, {58, 120, 58});
    EXPECT_NEAR(display->GetValueAt(3), 0.3f + 58.f / 289.f, 1e-5f);
}

TEST_F(FreqDisplay, EditGesturesNameBandDraggedAndPartnerInOrder) {
    dragBy(at(72, 30), {10});
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"begin 12", "begin 13", "begin 14", "end 12", "end 13", "end 14"}));
    // Right of the mid band the mid-high crossover is dragged with the high band.
    dragBy(at(200, 30), {-10});
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"begin 10", "begin 14", "begin 13", "end 10", "end 14", "end 13"}));
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(host->cursor(), kCursorDefault);
}

TEST_F(FreqDisplay, InsideTheMidBandBothCrossoversMoveAndTheBarFollowsVertically) {
    host->press(at(115, 30), kLButton, path({at(115, 30), at(144, 10)}, kLButton));
    EXPECT_NEAR(display->GetValueAt(3), 0.3f + 29.f / 289.f, 1e-5f);
    EXPECT_NEAR(display->GetValueAt(4), 0.5f + 29.f / 289.f, 1e-5f);
    EXPECT_NEAR(display->GetValueAt(1), 0.3f + 20.f / 93.f, 1e-5f);
    EXPECT_EQ(reports.cursors.back(), kCursorSizeAll);
}

TEST_F(FreqDisplay, ModifiersAndGrabLinesChooseWhatMovesAndTheCursor) {
    struct Case {
        CPoint from;
        long modifiers;
        bool crossoverMoves;
        bool ratioMoves;
        CCursorType cursor;
    } cases[] = {
        {at(72, 30), kAlt, false, true, kCursorVSize},  // Alt alone: ratio only
        {at(72, 30), kShift | kAlt, false, true, kCursorVSize},
        {at(72, 30), kControl | kAlt, true, false, kCursorHSize},  // crossover only
        {at(72, 72), 0, false, true, kCursorVSize},                // on the low bar's top
        {at(87, 85), 0, true, false, kCursorHSize},                // on the crossover line
        {at(143, 80), 0, true, false, kCursorHSize},               // inside the mid band too
    };
    for (const Case& c : cases) {
        display->SetValueAt(0, 0.2f);
        display->SetValueAt(1, 0.3f);
        display->SetValueAt(3, 0.3f);
        display->SetValueAt(4, 0.5f);
        reports.cursors.clear();
        const CPoint to(c.from.h + 10, c.from.v - 10);
        host->press(c.from, kLButton | c.modifiers, path({c.from, to}, kLButton | c.modifiers));
        const bool crossoverMoved = display->GetValueAt(3) != 0.3f || display->GetValueAt(4) != 0.5f;
        const bool ratioMoved = display->GetValueAt(0) != 0.2f || display->GetValueAt(1) != 0.3f;
        EXPECT_EQ(crossoverMoved, c.crossoverMoves) << c.from.h << "," << c.from.v << " " << c.modifiers;
        EXPECT_EQ(ratioMoved, c.ratioMoves) << c.from.h << "," << c.from.v << " " << c.modifiers;
        ASSERT_FALSE(reports.cursors.empty());
        EXPECT_EQ(reports.cursors.back(), c.cursor);
    }
}

TEST_F(FreqDisplay, AFullHeightShiftDragMovesARatioByATenth) {
    host->press(at(72, 92), kLButton | kShift | kAlt,
                path({at(72, 92), at(72, -1)}, kLButton | kShift | kAlt));
    EXPECT_NEAR(display->GetValueAt(0), 0.3f, 1e-5f);
}

TEST_F(FreqDisplay, ControlClickRestoresEveryDefaultAndReportsOnce) {
    for (int i = 0; i < 5; ++i) display->SetValueAt(i, 0.5f);  // the defaults: nothing changes
    host->click(at(72, 30), kLButton | kControl);
    EXPECT_EQ(reports.count, 1);
    display->SetValueAt(2, 0.9f);
    host->click(at(72, 30), kLButton | kControl);
    EXPECT_FLOAT_EQ(display->GetValueAt(2), 0.5f);
    EXPECT_EQ(reports.count, 2);
    EXPECT_EQ(recorder.count("begin"), 0);
}

TEST_F(FreqDisplay, HitTestsForTheHoverHelpTakeFramePoints) {
    EXPECT_TRUE(display->HitsRatioLine(5 + 40, 50 + 76));
    EXPECT_FALSE(display->HitsRatioLine(5 + 40, 50 + 30));
    EXPECT_TRUE(display->HitsCrossoverLine(5 + 88, 50 + 80));
    EXPECT_FALSE(display->HitsCrossoverLine(5 + 88, 50 + 50));  // above both bars beside it
    EXPECT_FLOAT_EQ(display->RatioFromPosition(0.5f), 1.f);
}

}  // namespace
