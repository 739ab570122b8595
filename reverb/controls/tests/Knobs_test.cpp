// The reverb's knobs under scripted mouse input: linear and circular drags, Alt during the
// drag, fine steps, the default click, modifier clicks, double- and right-clicks, film strips.
#include "ControlsFixture.h"
#include "reverb/controls/CKnobEx.h"

using namespace controlstest;
using namespace kittest;
using Kelmora::GUI::CAnimKnobEx;
using Kelmora::GUI::CDoubleClickListener;
using Kelmora::GUI::CKnobEx;

namespace {

class Knobs : public ControlsTest {
protected:
    // 40 x 40 at (20, 20): centre (40, 40); the scale runs clockwise from the lower left, its
    // middle straight up. Range 0 .. 10 shows that linear steps do not scale with the range.
    CKnobEx* knob(CDoubleClickListener* d = nullptr) {
        auto* k = add(new CKnobEx(CRect(20, 20, 60, 60), &recorder, 4, nullptr, nullptr, CPoint(0, 0), d));
        k->setMax(10.f);
        k->setDefaultValue(2.5f);
        k->setZoomFactor(10.f);
        return k;
    }
};

TEST_F(Knobs, LinearDragAddsOneUnitPer200PixelsAndTenTimesLessWithShift) {
    struct Case {
        long modifiers;
        CPoint to;
        float expected;
    } cases[] = {
        {0, CPoint(40, -160), 3.f},        // 200 px up: +1.0 on a 0..10 knob
        {0, CPoint(240, 40), 2.f},         // sideways: nothing
        {0, CPoint(40, 140), 1.5f},        // 100 px down
        {kShift, CPoint(40, -160), 2.1f},  // zoom factor 10: 2000 px per unit
    };
    recorder.knobMode = kLinearMode;
    for (const Case& c : cases) {
        CKnobEx* k = knob();
        k->setValue(2.f);
        host->drag(CPoint(40, 40), c.to, kLButton | c.modifiers, 10);
        EXPECT_NEAR(k->getValue(), c.expected, 1e-4f) << c.to.h << "," << c.to.v << " " << c.modifiers;
        frame->removeView(k);
    }
}

TEST_F(Knobs, LinearDragStaysInsideTheRange) {
    recorder.knobMode = kLinearMode;
    CKnobEx* k = knob();
    k->setValue(9.5f);
    host->drag(CPoint(40, 40), CPoint(40, -400), kLButton);
    EXPECT_FLOAT_EQ(k->getValue(), 10.f);
    host->drag(CPoint(40, 40), CPoint(40, 4000), kLButton);
    EXPECT_FLOAT_EQ(k->getValue(), 0.f);
}

TEST_F(Knobs, CircularDragAcrossTheGapKeepsTheNearerEnd) {
    CKnobEx* k = knob();
    // From the right past the lower right end, through the gap, to the lower left.
    host->press(CPoint(57, 40), kLButton,
                path({CPoint(52, 56), CPoint(40, 58), CPoint(28, 56), CPoint(23, 45)}, kLButton));
    EXPECT_FLOAT_EQ(k->getValue(), 10.f);
}

TEST_F(Knobs, AltSwitchesBetweenCircularAndLinearDuringTheDrag) {
    CKnobEx* k = knob();
    // From the middle (5.0, straight up): with Alt pressed on the next pass the knob is linear
    // and the 100 pixels up add 0.5. Circular all along it would have stayed at 5.0.
    k->setValue(5.f);
    host->press(CPoint(40, 25), kLButton, {{CPoint(40, -75), kLButton | kAlt}, {CPoint(40, -75), 0}});
    EXPECT_NEAR(k->getValue(), 5.5f, 1e-4f);

    k->setValue(5.f);
    host->press(CPoint(40, 25), kLButton, {{CPoint(40, -75), kLButton}, {CPoint(40, -75), 0}});
    EXPECT_NEAR(k->getValue(), 5.f, 1e-4f);
}

TEST_F(Knobs, ControlClickRestoresTheDefaultWithoutAnEditGesture) {
    CKnobEx* k = knob();
    k->setValue(7.f);
    host->click(CPoint(40, 40), kLButton | kControl);
    EXPECT_FLOAT_EQ(k->getValue(), 2.5f);
    // The modifier click is offered first, with no gesture of the knob's own around it (what the
    // listener changes makes its own), then the default.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"modifier 4 17", "changed 4 2.500"}));

    // With Shift as well it is a drag after the listener declined: one gesture, and a still
    // press leaves the value (the listener hears the undrawn value once, as after any set).
    k->setValue(7.f);
    host->click(CPoint(40, 25), kLButton | kControl | kShift);
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"modifier 4 25", "begin 4", "changed 4 7.000", "end 4"}));
    EXPECT_FLOAT_EQ(k->getValue(), 7.f);
}

TEST_F(Knobs, ModifierClickTakenByTheListenerLeavesTheValue) {
    recorder.modifierAnswer = 1;
    Picture strip(kFilmStrip);
    auto* anim = add(
        new CAnimKnobEx(CRect(100, 20, 130, 50), &recorder, 1, 5, 30, strip, CPoint(0, 0), nullptr, nullptr));
    anim->setValue(0.3f);
    host->click(CPoint(110, 30), kLButton | kAlt);
    EXPECT_FLOAT_EQ(anim->getValue(), 0.3f);
    // The film-strip knob offers the click without an edit bracket.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"modifier 1 33"}));
}

TEST_F(Knobs, RightAndDoubleClicksGoToTheDoubleClickListener) {
    CKnobEx* k = knob(&doubleClicks);
    k->setValue(1.f);
    host->click(CPoint(40, 25), kRButton);
    EXPECT_EQ(doubleClicks.tags, std::vector<long>{4});
    EXPECT_EQ(recorder.count("begin"), 0);

    // The first press of a pair is a press as usual (without movement it changes nothing), the
    // second reports.
    host->click(CPoint(40, 25), kLButton);
    EXPECT_FLOAT_EQ(k->getValue(), 1.f);
    host->click(CPoint(40, 25), kLButton);
    EXPECT_EQ(doubleClicks.tags, (std::vector<long>{4, 4}));
    EXPECT_EQ(recorder.count("begin"), 1);

    // Without a listener a right-click changes nothing.
    frame->removeView(k);
    CKnobEx* plain = knob();
    plain->setValue(1.f);
    host->click(CPoint(40, 25), kRButton);
    EXPECT_FLOAT_EQ(plain->getValue(), 1.f);
}

TEST_F(Knobs, FilmStripShowsTheFrameOfTheValue) {
    Picture strip(kFilmStrip);  // five 30-pixel pictures: black, then lighter greys to white
    auto* anim = add(
        new CAnimKnobEx(CRect(100, 20, 130, 50), &recorder, 1, 5, 30, strip, CPoint(0, 0), nullptr, nullptr));
    struct Case {
        float value;
        uint8_t grey;
    } cases[] = {{0.f, 0}, {-0.5f, 0}, {0.3f, 64}, {0.5f, 128}, {0.99f, 191}, {1.f, 255}};
    for (const Case& c : cases) {
        anim->setValue(c.value);
        EXPECT_NEAR(pixel(115, 35).red, c.grey, 1) << c.value;
    }
    EXPECT_NE(anim->getOffscreen(), nullptr);
}

TEST_F(Knobs, AKnobDrawsStraightToTheScreenBeforeItIsAttached) {
    Picture strip(kFilmStrip);
    auto* anim =
        new CAnimKnobEx(CRect(100, 20, 130, 50), nullptr, 1, 5, 30, strip, CPoint(0, 0), nullptr, nullptr);
    EXPECT_EQ(anim->getOffscreen(), nullptr);
    anim->setValue(1.f);
    CDrawContext context(frame, nullptr);
    anim->draw(&context);
    EXPECT_EQ(context.getPoint(CPoint(115, 35)).red, 255);
    anim->forget();
}

}  // namespace
