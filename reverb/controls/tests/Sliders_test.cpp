// The reverb's sliders: snapping, the handle-only hit test, double- and right-clicks, the
// label on the handle.
#include "ControlsFixture.h"
#include "reverb/controls/CSliderEx.h"

using namespace controlstest;
using namespace kittest;
using Kelmora::GUI::CHorizontalLabelSlider;
using Kelmora::GUI::CHorizontalSliderEx;

namespace {

class Sliders : public ControlsTest {
protected:
    // 200 x 20 at (20, 100), handle 20 x 10 travelling from x 20 to x 200.
    CHorizontalLabelSlider* slider(Kelmora::GUI::CDoubleClickListener* d = nullptr) {
        Picture handle(kHandle);
        auto* s = add(new CHorizontalLabelSlider(CRect(20, 100, 220, 120), &recorder, 3, 20, 200, handle,
                                                 panel, CPoint(20, 100), kLeft, d, true, 0, 0, 20, 8));
        s->setFreeClick(false);
        return s;
    }
};

TEST_F(Sliders, SnapGivesZeroHalfOrOne) {
    CHorizontalLabelSlider* s = slider();
    s->SetSnap(true);
    const std::pair<float, float> cases[] = {{0.2499f, 0.f}, {0.25f, 0.5f}, {0.7499f, 0.5f}, {0.75f, 1.f}};
    for (const auto& [in, out] : cases) {
        s->setValue(in);
        s->bounceValue();
        EXPECT_EQ(s->getValue(), out) << in;
    }
    s->SetSnap(false);
    s->setValue(1.7f);
    s->bounceValue();
    EXPECT_EQ(s->getValue(), 1.f);
}

TEST_F(Sliders, HandleHitTestAcceptsOnlyTheHandle) {
    CHorizontalLabelSlider* s = slider();
    s->setValue(0.5f);  // handle at x 110 .. 130
    EXPECT_TRUE(s->hitTest(CPoint(60, 105)));
    EXPECT_TRUE(s->hitTest(CPoint(220, 120)));  // the mouseable area includes its far edges
    s->SetHandleHitTest(true);
    EXPECT_EQ(s->GetHandleRect(), CRect(110, 100, 130, 110));
    EXPECT_FALSE(s->hitTest(CPoint(60, 105)));
    EXPECT_TRUE(s->hitTest(CPoint(110, 100)));
    EXPECT_FALSE(s->hitTest(CPoint(130, 105)));
    EXPECT_FALSE(s->hitTest(CPoint(115, 110)));

    // A press beside the handle never reaches the slider.
    host->drag(CPoint(60, 105), CPoint(180, 105));
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    host->drag(CPoint(115, 105), CPoint(160, 105));
    EXPECT_NEAR(s->getValue(), 0.5f + 45.f / 180.f, 0.01f);
}

TEST_F(Sliders, RightClickReportsAndNeverDrags) {
    CHorizontalLabelSlider* s = slider(&doubleClicks);
    s->setValue(0.5f);
    host->drag(CPoint(115, 105), CPoint(160, 105), kRButton);
    EXPECT_EQ(doubleClicks.tags, std::vector<long>{3});
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    EXPECT_EQ(recorder.count("begin"), 0);
}

TEST_F(Sliders, LabelSettingsMarkDirtyOnlyWhenTheyChange) {
    CHorizontalLabelSlider* s = slider();
    pixel(0, 0);  // draw everything
    s->SetLabelColour(kBlackCColor);
    EXPECT_FALSE(s->isDirty());
    s->SetLabelColour(kWhiteCColor);
    EXPECT_TRUE(s->isDirty());

    s->SetLabel(std::string(300, 'x'));
    EXPECT_EQ(s->GetLabel().size(), 255u);
}

TEST_F(Sliders, TheLabelRidesOnTheHandle) {
    CHorizontalLabelSlider* s = slider();
    s->SetLabel("MMMM");
    s->SetLabelColour(kWhiteCColor);
    s->setValue(0.f);
    // White letters on the red handle at its left end; at the right end the place is bare.
    auto hasWhite = [&](CCoord left) {
        for (CCoord x = left; x < left + 20; ++x)
            for (CCoord y = 100; y < 108; ++y)
                if (pixel(x, y).green > 128) return true;
        return false;
    };
    EXPECT_TRUE(hasWhite(20));
    s->setValue(1.f);
    EXPECT_FALSE(hasWhite(20));
    EXPECT_TRUE(hasWhite(200));
}

}  // namespace
