// The reverb's buttons, link, wheel and label.
#include "ControlsFixture.h"
#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CLabel.h"
#include "reverb/controls/CWheel.h"

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;

namespace {

using Buttons = ControlsTest;

// The drag ends far outside the button, yet the value changes: the press alone decides, and the
// release position does not matter.
TEST_F(Buttons, OnOffButtonTogglesOnThePressAndDrawsItsState) {
    Picture twoState(kTwoState);  // blue (off) above green (on)
    auto* b = add(new COnOffButtonEx(CRect(10, 10, 30, 20), &recorder, 176, twoState));
    EXPECT_EQ(pixel(15, 15).blue, 255);
    host->drag(CPoint(15, 15), CPoint(100, 100));
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin 176", "changed 176 1.000", "end 176"}));
    EXPECT_EQ(pixel(15, 15).green, 255);

    // 0.5 counts as off for the toggle but shows the on picture.
    b->setValue(0.5f);
    EXPECT_EQ(pixel(15, 15).green, 255);
    host->click(CPoint(15, 15));
    // Had 0.5 counted as on, this click would have given 0.
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);

    // A modifier click the listener takes does not toggle.
    recorder.modifierAnswer = 1;
    host->click(CPoint(15, 15), kLButton | kAlt);
    // The value is still the 1 from the previous click; a toggle would have made it 0.
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
    EXPECT_TRUE(b->isTypeOf("COnOffButtonEx"));
}

// The path handed to press lists where the mouse goes while the button is down, and its last point
// decides: (50, 50) is outside the button, (20, 12) inside.
TEST_F(Buttons, MouseUpButtonActsOnAReleaseInside) {
    Picture twoState(kTwoState);
    add(new CMouseUpButton(CRect(10, 10, 30, 20), &recorder, 151, 10, twoState, CPoint(0, 0)));
    // Out and released outside: nothing, and the normal picture again.
    host->press(CPoint(15, 15), kLButton, path({CPoint(15, 15), CPoint(50, 50)}, kLButton));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(pixel(15, 15).blue, 255);
    // Out and back in before the release: one report.
    host->press(CPoint(15, 15), kLButton, path({CPoint(50, 50), CPoint(20, 12)}, kLButton));
    // The value is already back at 0 when reported. takeEvents also empties the record, which the
    // check after the modifier click relies on.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin 151", "changed 151 0.000", "end 151"}));
    // A press with a modifier never counts.
    host->click(CPoint(15, 15), kLButton | kShift);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(Buttons, LinkLightsWhileTheMouseIsOver) {
    Picture twoState(kTwoState);
    auto* link = add(new CURLControl(CRect(10, 10, 30, 20), &recorder, 183, 10, twoState, CPoint(0, 0)));
    EXPECT_EQ(pixel(15, 15).blue, 255);
    link->SetMouseOver(true);
    EXPECT_EQ(pixel(15, 15).green, 255);
    // The pixel read above has drawn the link and left it clean, so a repeated SetMouseOver with
    // the same state must not mark it dirty again.
    link->SetMouseOver(true);
    EXPECT_FALSE(link->isDirty());
    host->click(CPoint(15, 15));
    EXPECT_EQ(recorder.count("changed 183"), 1);
}

TEST_F(Buttons, LabelButtonKeepsSixtyThreeCharacters) {
    Picture twoState(kTwoState);
    auto* b = add(new CLabelButton(CRect(10, 10, 30, 20), &recorder, 4, 10, twoState, CRect(0, 0, 20, 10),
                                   CPoint(0, 0)));
    b->SetLabel(std::string(80, 'a').c_str());
    EXPECT_EQ(std::string(b->GetLabel()).size(), 63u);
}

class Wheels : public ControlsTest {
protected:
    // 24 pictures of 10 pixels; step 0.001 per pixel.
    CWheel* wheel(bool turnAlways) {
        // 240 / 10 gives the 24 pictures. The strip can be forgotten once the wheel is built,
        // since the wheel keeps it as its background.
        CBitmap* strip = new CBitmap(*frame, 20, 240);
        auto* w = add(new CWheel(CRect(50, 50, 70, 60), 0.001f, &recorder, 1, 10, strip, turnAlways));
        strip->forget();
        w->setValue(0.5f);
        return w;
    }
};

// 30 pixels over 24 pictures leave frame 30 % 24 = 6, and the value moves 30 * 0.001 from 0.5 to
// 0.53.
TEST_F(Wheels, DraggingTurnsThePictureByThePixels) {
    CWheel* w = wheel(false);
    ASSERT_EQ(w->getFrameCount(), 24);
    host->drag(CPoint(60, 55), CPoint(90, 55), kLButton, 3);
    EXPECT_EQ(w->getCurrentFrame(), 6);
    EXPECT_NEAR(w->getValue(), 0.53f, 1e-5f);
    EXPECT_EQ(recorder.events.front(), "begin 1");
    EXPECT_EQ(recorder.events.back(), "end 1");

    // This wheel lies on top of the first one and gets the drag. 30 pixels to the left give 24 - 6
    // = 18.
    CWheel* back = wheel(false);
    host->drag(CPoint(60, 55), CPoint(30, 55), kLButton, 1);
    EXPECT_EQ(back->getCurrentFrame(), 18);
}

TEST_F(Wheels, WithoutTurnAlwaysTheEndStopsValueAndPicture) {
    CWheel* w = wheel(false);
    w->setValue(1.f);
    host->drag(CPoint(60, 55), CPoint(90, 55), kLButton, 3);
    EXPECT_FLOAT_EQ(w->getValue(), 1.f);
    EXPECT_EQ(w->getCurrentFrame(), 0);

    // With it, the picture turns and the value waits for the overshoot to be wound back.
    CWheel* always = wheel(true);
    always->setValue(0.99f);
    host->drag(CPoint(60, 55), CPoint(90, 55), kLButton, 3);
    // The running total passes 1.00 and 1.01 and ends at 1.02, while the value is held at 1 and
    // the picture turns all 30 pixels.
    EXPECT_FLOAT_EQ(always->getValue(), 1.f);
    EXPECT_EQ(always->getCurrentFrame(), 6);
}

TEST_F(Wheels, MouseWheelStepsTheValueAndWholeNotchesTurnThePicture) {
    CWheel* w = wheel(false);
    w->setWheelInc(0.5f);
    EXPECT_TRUE(host->wheel(CPoint(60, 55), 0.5f));
    EXPECT_NEAR(w->getValue(), 0.5f + 0.001f * 0.5f * 0.5f, 1e-6f);
    // Half a notch is cut to 0 whole pictures; the -2 notches below then lead from frame 0 to 24 -
    // 2 = 22.
    EXPECT_EQ(w->getCurrentFrame(), 0);
    host->wheel(CPoint(60, 55), -2.f);
    EXPECT_EQ(w->getCurrentFrame(), 22);
    // Mouse-wheel steps report changes without opening an edit.
    EXPECT_EQ(recorder.count("begin"), 0);
}

TEST_F(Buttons, LabelIgnoresANullText) {
    auto* label = add(new CLabel(CRect(0, 0, 50, 12), "Version"));
    // Draws the label once, so that the dirty flag tested below can only come from SetText.
    pixel(0, 0);
    label->SetText(nullptr);
    EXPECT_FALSE(label->isDirty());
    EXPECT_STREQ(label->GetText(), "Version");
    label->SetText(std::string(300, 'v').c_str());
    EXPECT_EQ(std::string(label->GetText()).size(), 255u);
    EXPECT_TRUE(label->isDirty());
}

}  // namespace
