// Scripted mouse work on the standard controls: values, listener calls and edit gestures.
#include "tools/testsupport/KitFixture.h"

#include <cmath>

using namespace kittest;
using headless::PointerState;

class Knobs : public KitTest {
protected:
    // A knob 40 x 40 at (20, 20): its centre is (40, 40), value 0.5 straight up, the scale runs
    // clockwise from the lower left to the lower right.
    CKnob* knob() {
        auto* k = add(new CKnob(CRect(20, 20, 60, 60), &recorder, 5, nullptr, nullptr, CPoint(0, 0)));
        k->setDefaultValue(0.25f);
        return k;
    }
};

TEST_F(Knobs, CircularDragFollowsTheAngleInsideOneEditGesture) {
    CKnob* k = knob();
    host->drag(CPoint(40, 25), CPoint(57, 40));  // from straight up to the right
    EXPECT_NEAR(k->getValue(), 5.f / 6.f, 0.02f);
    EXPECT_EQ(recorder.events.front(), "begin 5");
    EXPECT_EQ(recorder.events.back(), "end 5");
    EXPECT_EQ(recorder.count("begin"), 1);
    EXPECT_GE(recorder.count("changed 5"), 2);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(Knobs, CircularDragAcrossTheGapStaysAtTheNearerEnd) {
    CKnob* k = knob();
    host->press(CPoint(57, 40), kLButton,
                {{CPoint(50, 57), kLButton},
                 {CPoint(30, 57), kLButton},
                 {CPoint(23, 45), kLButton},
                 {CPoint(23, 45), 0}});
    EXPECT_FLOAT_EQ(k->getValue(), 1.f);
}

TEST_F(Knobs, LinearModeShiftAndAltFollowTheKnobMode) {
    struct Case {
        long knobMode;
        long modifiers;
        float expected;
    } cases[] = {
        {kLinearMode, 0, 0.7f},                     // 100 px up: half the range
        {kLinearMode, kShift, 0.2f + 0.5f / 1.5f},  // zoom factor 1.5
        {kCircularMode, kAlt, 0.7f},                // Alt swaps to linear
    };
    for (const Case& c : cases) {
        CKnob* k = knob();
        recorder.knobMode = c.knobMode;
        k->setValue(0.2f);
        host->drag(CPoint(40, 40), CPoint(40, -60), kLButton | c.modifiers);
        EXPECT_NEAR(k->getValue(), c.expected, 1e-4f) << c.knobMode << " " << c.modifiers;
        frame->removeView(k);
    }
}

TEST_F(Knobs, ControlClickRestoresTheDefaultWithoutAnEditGesture) {
    CKnob* k = knob();
    k->setValue(0.9f);
    host->click(CPoint(40, 40), kLButton | kControl);
    EXPECT_FLOAT_EQ(k->getValue(), 0.25f);
    EXPECT_EQ(recorder.count("changed 5"), 1);
    EXPECT_EQ(recorder.count("begin"), 0);
    EXPECT_EQ(recorder.count("modifier 5"), 1);  // offered to the listener first
}

TEST_F(Knobs, ModifierClickTakenByTheListenerLeavesTheValue) {
    CKnob* k = knob();
    k->setValue(0.4f);
    recorder.modifierAnswer = 1;
    host->drag(CPoint(40, 40), CPoint(40, 0), kLButton | kAlt);
    EXPECT_FLOAT_EQ(k->getValue(), 0.4f);
    EXPECT_EQ(recorder.count("begin"), 0);
}

TEST_F(Knobs, WheelStepsByTheWheelIncrement) {
    CKnob* k = knob();
    k->setValue(0.5f);
    EXPECT_TRUE(host->wheel(CPoint(40, 40), 1.f));
    EXPECT_NEAR(k->getValue(), 0.6f, 1e-6f);
    host->wheel(CPoint(40, 40), -1.f, kShift);
    EXPECT_NEAR(k->getValue(), 0.59f, 1e-6f);
}

class Sliders : public KitTest {
protected:
    // Handle 20 x 10 travelling 180 pixels from x 20.
    CHorizontalSlider* slider() {
        Picture handle(kHandle);
        auto* s = add(new CHorizontalSlider(CRect(20, 100, 220, 120), &recorder, 7, 20, 200, handle, nullptr,
                                            CPoint(0, 0), kLeft));
        s->setDefaultValue(0.25f);
        return s;
    }
};

TEST_F(Sliders, FreeClickPutsTheHandleUnderThePointer) {
    CHorizontalSlider* s = slider();
    host->drag(CPoint(119, 105), CPoint(164, 105));
    EXPECT_NEAR(s->getValue(), 0.75f, 1e-4f);
    EXPECT_EQ(recorder.count("begin 7"), 1);
    EXPECT_EQ(recorder.count("end 7"), 1);
}

TEST_F(Sliders, WithoutFreeClickOnlyTheHandleDragsAndKeepsTheGrabPoint) {
    CHorizontalSlider* s = slider();
    s->setFreeClick(false);
    host->drag(CPoint(100, 105), CPoint(150, 105));  // beside the handle
    EXPECT_FLOAT_EQ(s->getValue(), 0.f);
    EXPECT_TRUE(recorder.events.empty());
    host->drag(CPoint(30, 105), CPoint(120, 105));  // grabbed 10 px into the handle
    EXPECT_NEAR(s->getValue(), 0.5f, 1e-4f);
}

TEST_F(Sliders, ShiftMovesTenTimesFinerAndControlClickRestoresTheDefault) {
    CHorizontalSlider* s = slider();
    s->setValue(0.5f);  // a press with Shift does not jump: the handle moves from where it is
    host->drag(CPoint(119, 105), CPoint(209, 105), kLButton | kShift);
    EXPECT_NEAR(s->getValue(), 0.55f, 1e-4f);
    recorder.events.clear();
    host->click(CPoint(60, 105), kLButton | kControl);
    EXPECT_FLOAT_EQ(s->getValue(), 0.25f);
    EXPECT_EQ(recorder.count("changed 7"), 1);
    EXPECT_EQ(recorder.count("begin"), 0);
}

TEST_F(Sliders, VerticalSliderHasValueOneAtTheTop) {
    Picture handle(kHandle);
    auto* s = add(new CVerticalSlider(CRect(250, 20, 270, 130), &recorder, 8, 20, 120, handle, nullptr));
    host->drag(CPoint(260, 120), CPoint(260, 24));
    EXPECT_NEAR(s->getValue(), 1.f, 1e-4f);
    EXPECT_EQ(s->getHandleRect().top, 20);
}

// A press without movement changes nothing, whatever the mode or where the value lies between
// pixel steps; the first movement then moves from the exact value.
TEST_F(Sliders, AStillPressChangesNothingAndADragKeepsTheExactGrab) {
    CHorizontalSlider* s = slider();
    s->setFreeClick(false);
    s->setValue(0.7973f);  // 143.5 of 180 pixels: between two steps
    host->pixel(0, 0);     // drawn: the listener hears only real changes
    const CRect handle = s->getHandleRect();
    const CPoint grab(handle.left + 7, 105);
    host->click(grab);
    EXPECT_EQ(s->getValue(), 0.7973f);
    EXPECT_EQ(recorder.count("changed"), 0);
    host->drag(grab, grab + CPoint(18, 0));
    EXPECT_NEAR(s->getValue(), 0.8973f, 1e-5f);
}

TEST_F(Knobs, AStillPressChangesNothingInEitherMode) {
    for (long mode : {kCircularMode, kLinearMode}) {
        CKnob* k = knob();
        recorder.knobMode = mode;
        k->setValue(0.3f);
        host->pixel(0, 0);
        recorder.events.clear();
        for (CPoint at : {CPoint(40, 25), CPoint(57, 40), CPoint(40, 40)}) host->click(at);
        EXPECT_EQ(k->getValue(), 0.3f) << mode;
        EXPECT_EQ(recorder.count("changed"), 0) << mode;
        frame->removeView(k);
    }
}

class Buttons : public KitTest {};

TEST_F(Buttons, OnOffButtonTogglesOnThePressAndShowsItsLowerPicture) {
    Picture twoState(kTwoState);
    auto* b = add(new COnOffButton(CRect(230, 20, 250, 30), &recorder, 9, twoState));
    EXPECT_EQ(host->pixel(240, 25), (CColor{0, 0, 255, 255}));
    host->click(CPoint(240, 25));
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin 9", "changed 9 1.000", "end 9"}));
    EXPECT_EQ(host->pixel(240, 25), (CColor{0, 255, 0, 255}));
    host->click(CPoint(240, 25), kRButton);  // only the left button toggles
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
}

TEST_F(Buttons, MovieButtonCountsWhereTheButtonIsReleased) {
    Picture twoState(kTwoState);
    auto* b = add(new CMovieButton(CRect(230, 50, 250, 60), &recorder, 10, 10, twoState, CPoint(0, 0)));
    host->press(CPoint(240, 55), kLButton, {{CPoint(241, 55), kLButton}, {CPoint(241, 55), 0}});
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
    host->press(CPoint(240, 55), kLButton, {{CPoint(280, 90), kLButton}, {CPoint(280, 90), 0}});
    EXPECT_FLOAT_EQ(b->getValue(), 1.f);
    EXPECT_EQ(recorder.count("begin 10"), 2);
}

TEST_F(Buttons, FilmStripsShowThePictureOfTheirValue) {
    Picture strip(kFilmStrip);
    auto* movie = add(new CMovieBitmap(CRect(260, 20, 290, 50), nullptr, 11, 5, 30, strip));
    auto* anim = add(new CAnimKnob(CRect(260, 60, 290, 90), &recorder, 12, 5, 30, strip, CPoint(0, 0)));
    auto* inverse = add(new CAnimKnob(CRect(260, 100, 290, 130), &recorder, 13, 5, 30, strip, CPoint(0, 0)));
    inverse->setInverseBitmap(true);
    struct Case {
        float value;
        uint8_t movieGrey;    // picture int(value * 4 + 0.5)
        uint8_t animGrey;     // picture floor(value * 4)
        uint8_t inverseGrey;  // picture floor((1 - value) * 4); below the scale the first one
    } cases[] = {{0.f, 0, 0, 255},    {0.3f, 64, 64, 128}, {0.5f, 128, 128, 128},
                 {0.9f, 255, 191, 0}, {1.f, 255, 255, 0},  {-1.f, 0, 0, 0}};
    for (const Case& c : cases) {
        movie->setValue(c.value);
        anim->setValue(c.value);
        inverse->setValue(c.value);
        EXPECT_NEAR(host->pixel(275, 35).red, c.movieGrey, 1) << c.value;
        EXPECT_NEAR(host->pixel(275, 75).red, c.animGrey, 1) << c.value;
        EXPECT_NEAR(host->pixel(275, 115).red, c.inverseGrey, 1) << c.value;
    }
}

// Records what the double-click test said for each press.
struct DoubleClickProbe : CControl {
    using CControl::CControl;
    std::vector<bool> seen;
    void mouse(CDrawContext*, CPoint&, long) override { seen.push_back(isDoubleClick()); }
};

TEST_F(Buttons, SecondPressWithinTheDoubleClickTimeIsADoubleClick) {
    auto* probe = add(new DoubleClickProbe(CRect(0, 0, 10, 10)));
    host->click(CPoint(5, 5));
    host->click(CPoint(5, 5));  // a few ticks later
    host->click(CPoint(5, 5));  // starts a new pair
    host->advanceClock(600);
    host->click(CPoint(5, 5));
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false, false}));
}

// A double click is judged by the times the window system stamped on the presses, whenever the
// editor handles them: here both presses of each pair are handled long after they happened, at
// the same moment of the frame's clock.
TEST_F(Buttons, ADoubleClickIsTwoPressesOfOneButtonAtOnePlaceCloseInEventTime) {
    auto* probe = add(new DoubleClickProbe(CRect(0, 0, 20, 20)));
    host->setDoubleClickTime(400);
    host->setStepMs(0);  // every press is handled at the same clock time
    struct Press {
        unsigned long time;
        CPoint where;
        long button;
    };
    struct Case {
        const char* what;
        Press first, second;
        bool doubleClick;
    };
    const CPoint at(5, 5);
    const Case cases[] = {
        {"read together, 60 ms apart", {1000, at, kLButton}, {1060, at, kLButton}, true},
        {"both in the same millisecond", {1000, at, kLButton}, {1000, at, kLButton}, true},
        {"just inside the time", {1000, at, kLButton}, {1399, at, kLButton}, true},
        {"read together, 600 ms apart", {1000, at, kLButton}, {1600, at, kLButton}, false},
        {"exactly the double-click time", {1000, at, kLButton}, {1400, at, kLButton}, false},
        {"another button", {1000, at, kLButton}, {1060, at, kRButton}, false},
        {"another place", {1000, at, kLButton}, {1060, CPoint(6, 5), kLButton}, false},
        {"stamped before the first", {1000, at, kLButton}, {900, at, kLButton}, false},
        {"across the 32-bit clock's wrap", {0xFFFFFFC0ul, at, kLButton}, {0x20ul, at, kLButton}, true},
    };
    for (const Case& c : cases) {
        probe->seen.clear();
        host->advanceClock(100000);  // long after any earlier press
        host->clickStamped(c.first.time, c.first.where, c.first.button);
        host->clickStamped(c.second.time, c.second.where, c.second.button);
        EXPECT_EQ(probe->seen, (std::vector<bool>{false, c.doubleClick})) << c.what;
        host->clickStamped(c.second.time + 100000, at);  // no pair with the next case's presses
    }
    // Below 250 ms the kit keeps 250 ms.
    host->setDoubleClickTime(100);
    probe->seen.clear();
    host->clickStamped(500000, at);
    host->clickStamped(500200, at);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}
