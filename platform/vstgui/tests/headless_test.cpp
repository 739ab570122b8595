// The headless backend's script moves on once per pass of a mouse loop, whatever the loop's shape.
#include "tools/testsupport/KitFixture.h"

using namespace kittest;

namespace {

// A push button that acts on release inside: the pointer is read at the start of each pass.
struct ReleaseButton : CControl {
    using CControl::CControl;
    int presses = 0;
    std::vector<CPoint> seen;
    void mouse(CDrawContext* context, CPoint& where, long buttons) override {
        bool inside = false;
        while (context->getMouseButtons() == kLButton) {
            getMouseLocation(context, where);
            seen.push_back(where);
            inside = size.pointInside(where);
            doIdleStuff();
        }
        if (inside) ++presses;
    }
};

// A switch that acts on the press and then only waits for the release.
struct WaitingSwitch : CControl {
    using CControl::CControl;
    int passes = 0;
    void mouse(CDrawContext* context, CPoint&, long) override {
        value = value > 0.5f ? 0.f : 1.f;
        while (context->getMouseButtons() & kButtonMask) {
            ++passes;
            doIdleStuff();
        }
    }
};

// A value text dragged vertically: the press starts the drag and every idle pass follows it
// until the button comes up, as controls do that keep a drag state instead of looping.
struct DragText : CControl {
    using CControl::CControl;
    bool dragging = false;
    CCoord startY = 0;
    float startValue = 0.f;
    void mouse(CDrawContext*, CPoint& where, long buttons) override {
        if (dragging || !(buttons & kLButton)) return;
        beginEdit();
        dragging = true;
        startY = where.v;
        startValue = value;
    }
    void draw(CDrawContext* context) override {
        context->setFillColor(kWhiteCColor);
        context->fillRect(size);
        setDirty(false);
    }
    void update(CDrawContext* context) override {
        if (dragging) {
            if (!(context->getMouseButtons() & kLButton)) {
                dragging = false;
                endEdit();
            } else {
                CPoint where;
                getMouseLocation(context, where);
                value = startValue + float(startY - where.v) / 100.f;
                if (isDirty()) {
                    if (listener) listener->valueChanged(context, this);
                    draw(context);  // drawn here: the frame saw a clean control
                }
            }
        }
        CControl::update(context);
    }
};

}  // namespace

TEST_F(KitTest, HeldPressFeedsDragsThatTheFrameIdleFollows) {
    auto* text = add(new DragText(CRect(10, 10, 60, 30), &recorder, 3));
    host->hold(CPoint(20, 20));
    EXPECT_TRUE(text->dragging);
    host->moveHeld(CPoint(20, 0));
    EXPECT_NEAR(text->getValue(), 0.2f, 1e-6f);
    host->moveHeld(CPoint(20, -30));
    EXPECT_NEAR(text->getValue(), 0.5f, 1e-6f);
    EXPECT_EQ(recorder.count("changed 3"), 2);
    // What the drag drew in the idle pass was shown although the control was clean before it.
    const int shown = host->presentCount();
    host->moveHeld(CPoint(20, -40));
    EXPECT_GT(host->presentCount(), shown);
    host->moveHeld(CPoint(20, -40));  // nothing moved, nothing drawn, nothing shown
    EXPECT_EQ(host->presentCount(), shown + 1);
    host->release();
    EXPECT_FALSE(text->dragging);
    EXPECT_EQ(recorder.events.front(), "begin 3");
    EXPECT_EQ(recorder.events.back(), "end 3");
    // A control that loops in mouse sees the held press end instead of hanging.
    auto* toggle = add(new WaitingSwitch(CRect(100, 10, 150, 30)));
    host->hold(CPoint(120, 20));
    EXPECT_FLOAT_EQ(toggle->getValue(), 1.f);
    host->release();
}

TEST_F(KitTest, ReleaseInsideCountsAndDraggingOutBeforeTheReleaseDoesNot) {
    auto* button = add(new ReleaseButton(CRect(10, 10, 50, 30)));
    host->press(CPoint(20, 20), kLButton, {{CPoint(25, 20), kLButton}, {CPoint(25, 20), 0}});
    EXPECT_EQ(button->presses, 1);
    host->press(CPoint(20, 20), kLButton,
                {{CPoint(80, 80), kLButton},
                 {CPoint(30, 20), kLButton},
                 {CPoint(90, 90), kLButton},
                 {CPoint(90, 90), 0}});
    EXPECT_EQ(button->presses, 1);
    // Each pass reads the next scripted position (the last one where the button comes up).
    const std::vector<CPoint> expected{{80, 80}, {30, 20}, {90, 90}, {90, 90}};
    EXPECT_EQ(std::vector<CPoint>(button->seen.end() - 4, button->seen.end()), expected);
}

TEST_F(KitTest, LoopThatOnlyIdlesStillReachesTheRelease) {
    auto* toggle = add(new WaitingSwitch(CRect(10, 10, 50, 30)));
    host->press(CPoint(20, 20), kLButton, {{CPoint(20, 20), kLButton}, {CPoint(20, 20), kLButton}});
    EXPECT_FLOAT_EQ(toggle->getValue(), 1.f);
    EXPECT_EQ(toggle->passes, 3);  // the press, two held states, then every button is up
}

TEST_F(KitTest, ClockAdvancesWithEveryPassAndOnRequest) {
    add(new WaitingSwitch(CRect(10, 10, 50, 30)));
    const unsigned long before = frame->getTicks();
    host->press(CPoint(20, 20), kLButton, {{CPoint(20, 20), kLButton}});
    EXPECT_EQ(frame->getTicks() - before, 30u);  // two passes of 10 ms and the release
    host->advanceClock(1000);
    EXPECT_EQ(frame->getTicks() - before, 1030u);
}
