// The crossover range slider and the cut fader: thumbs, the span drag, pushes and freezes,
// modifiers, double- and right-clicks; handles of the multi-handle fader.
#include "ControlsFixture.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CMultiHandleFader.h"

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;

namespace {

// Records the drag tag at each report.
struct DragReports : CControlListener {
    // Filled while a drag runs, because the slider's drag tag is back at -1 once the drag has
    // ended.
    std::vector<int32_t> dragTags;
    void valueChanged(CDrawContext*, CControl* control) override {
        // The cast holds because this listener is attached to range sliders alone.
        dragTags.push_back(static_cast<CHorizontalRangeSliderEx*>(control)->GetDragTag());
    }
};

// A slider with two thumbs in a frame. Gestures arrive in the base fixture's recorder as begin and
// end events, value reports in reports, and requests for a value editor in doubleClicks.
class RangeSlider : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The bitmaps need the frame, so the base SetUp has to run first.
        thumbA = new CBitmap(*frame, 13, 24);
        thumbB = new CBitmap(*frame, 13, 24);
        // The editor's slider moved up by 300 pixels: 155 x 24, track 95 .. 250, gap 0.1.
        slider =
            add(new CHorizontalRangeSliderEx(CRect(95, 61, 250, 85), &reports, 145, 13, 14, 95, 250, thumbA,
                                             panel, CPoint(95, 61), 0.1f, 8, 1, thumbB, &doubleClicks));
        // With free click off, a press counts on a thumb or in the range between them. Tests that
        // press the bare track switch it on.
        slider->SetFreeClick(false);
        // These limits leave room for the gap of 0.1 at both ends: thumb A at 0.9 still allows B
        // at 1, and B at 0.1 still allows A at 0.
        slider->SetTagMax(13, 0.9f);
        slider->SetTagMin(14, 0.1f);
        set(0.3f, 0.6f);  // thumb A at x 38 .. 51, thumb B at 90 .. 103, the range between
    }
    void TearDown() override {
        // Gives up the fixture's own references while the frame still exists.
        thumbA->forget();
        thumbB->forget();
        ControlsTest::TearDown();
    }
    void set(float a, float b) {
        slider->SetTagValue(13, a);
        slider->SetTagValue(14, b);
    }
    // Press at local x, move by dx in two steps, release; with these modifiers. Presses are
    // a second apart, so no two make a double-click.
    void dragAt(CCoord x, CCoord dx, long modifiers = 0, long button = kLButton) {
        host->advanceClock(1000);
        // Local x becomes a frame position by adding the slider's left edge of 95; y 70 lies
        // inside its height of 61 to 85.
        const CPoint from(95 + x, 70);
        const CPoint mid(95 + x + dx / 2, 70);
        const CPoint to(95 + x + dx, 70);
        // The path feeds the slider's mouse loop, so a drag has two moves after the press. Button
        // and modifiers are repeated there because the loop reads them again at each position.
        host->press(from, button | modifiers, path({from, mid, to}, button | modifiers));
    }

    CBitmap* thumbA = nullptr;
    CBitmap* thumbB = nullptr;
    DragReports reports;
    CHorizontalRangeSliderEx* slider = nullptr;
};

TEST_F(RangeSlider, ThumbsSitOnTheShorterSpan) {
    CRect a, b;
    slider->GetThumbRects(a, b);
    // Thumb positions use the width less both thumbs, 155 - 26 = 129. A starts at trunc(0.3 * 129)
    // = 38, and B at trunc(13 + 0.6 * 129) = 90. Drags, in contrast, are measured over the full
    // 155 pixels.
    EXPECT_EQ(a, CRect(38, 0, 51, 24));
    EXPECT_EQ(b, CRect(90, 0, 103, 24));
    set(0.f, 1.f);
    slider->GetThumbRects(a, b);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(b.right, 155);
}

TEST_F(RangeSlider, WithoutFreeClickTheBareTrackIgnoresThePress) {
    // Local x 120 is right of thumb B, which ends at 103.
    dragAt(120, 20);
    EXPECT_FLOAT_EQ(slider->GetTagValue(13), 0.3f);
    EXPECT_FLOAT_EQ(slider->GetTagValue(14), 0.6f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(RangeSlider, TheRangeDragsBothAndKeepsTheGap) {
    // Local x 70 lies between the thumbs, so both move: 31 / 155 = 0.2 takes 0.3 and 0.6 to 0.5
    // and 0.8.
    dragAt(70, 31);
    EXPECT_NEAR(slider->GetTagValue(13), 0.5f, 1e-5f);
    EXPECT_NEAR(slider->GetTagValue(14), 0.8f, 1e-5f);
    // Both gestures open before either closes, so a host can treat the two changes as one action.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin 13", "begin 14", "end 13", "end 14"}));

    dragAt(70, 400);  // far past the end
    // The small allowance covers float rounding in the subtraction of the two values.
    EXPECT_GE(slider->GetTagValue(14) - slider->GetTagValue(13), 0.1f - 1e-6f);
    dragAt(70, -800);
    EXPECT_GE(slider->GetTagValue(14) - slider->GetTagValue(13), 0.1f - 1e-6f);
}

TEST_F(RangeSlider, TheDraggedThumbPushesThePartnerUntilItsMaximum) {
    // The press takes thumb A. B rests at 0.6 until A comes within 0.1 of it, then is pushed
    // along: A ends at 0.603 and B at 0.703.
    dragAt(40, 47);  // +0.303
    EXPECT_NEAR(slider->GetTagValue(13), 0.3f + 47.f / 155.f, 1e-5f);
    EXPECT_NEAR(slider->GetTagValue(14), 0.4f + 47.f / 155.f, 1e-5f);

    set(0.3f, 0.6f);
    slider->SetTagMax(14, 0.75f);
    // The first move of 40 pixels puts A at 0.558 and B at 0.658. The second would put A at 0.816
    // and B at 0.916, past 0.75, so that whole move is refused instead of being clamped to the
    // maximum.
    dragAt(40, 80);  // the push would pass 0.75: the last pass within it stays
    EXPECT_NEAR(slider->GetTagValue(13), 0.3f + 40.f / 155.f, 1e-5f);
    EXPECT_LT(slider->GetTagValue(14), 0.75f);
}

TEST_F(RangeSlider, EqualValuesDragTheThumbOnThePressedSide) {
    slider->SetFreeClick(true);
    set(0.5f, 0.5f);
    // With both values at 0.5 the thumbs touch at local x 77. The press at 20 is left of them and
    // takes tag 13; the later one at 140 is on the right and takes tag 14.
    dragAt(20, -4);
    dragAt(140, 4);
    EXPECT_EQ(reports.dragTags.front(), 13);
    EXPECT_EQ(reports.dragTags.back(), 14);
    EXPECT_EQ(slider->GetDragTag(), -1);
}

TEST_F(RangeSlider, RightClickOnAThumbAsksForItsEditorButInTheRangeDrags) {
    dragAt(45, 10, 0, kRButton);
    dragAt(95, 10, 0, kRButton);
    // Both presses carried a movement of 10 pixels, yet they lead to editor requests and open no
    // gesture.
    EXPECT_EQ(doubleClicks.tags, (std::vector<long>{13, 14}));
    EXPECT_TRUE(recorder.events.empty());
    dragAt(70, 10, 0, kRButton);
    EXPECT_EQ(doubleClicks.tags.size(), 2u);
    EXPECT_EQ(recorder.count("begin"), 2);
    // The start is still 0.3, which also shows that the two presses on the thumbs moved nothing.
    EXPECT_NEAR(slider->GetTagValue(13), 0.3f + 10.f / 155.f, 1e-5f);
}

TEST_F(RangeSlider, AltAloneFreezesAndControlAltMoves) {
    dragAt(70, 31, kAlt);
    // Alt alone holds the values for the whole drag, although the gestures still open.
    EXPECT_FLOAT_EQ(slider->GetTagValue(13), 0.3f);
    EXPECT_EQ(recorder.count("begin"), 2);  // the press is consumed
    dragAt(70, 31, kControl | kAlt);
    // Control added to Alt lifts the freeze, and the drag runs at full speed: 31 / 155 = 0.2.
    EXPECT_NEAR(slider->GetTagValue(13), 0.5f, 1e-5f);
    set(0.3f, 0.6f);
    dragAt(70, 31, kShift);
    // Shift makes the drag ten times finer, so the same 31 pixels add 0.02.
    EXPECT_NEAR(slider->GetTagValue(13), 0.32f, 1e-5f);
}

TEST_F(RangeSlider, ControlClickRestoresBothDefaults) {
    slider->SetTagDefault(13, 0.2f);
    slider->SetTagDefault(14, 0.7f);
    // Control without Alt resets instead of dragging. The press is in the range, but both values
    // return to their defaults whichever thumb is nearer.
    dragAt(70, 0, kControl);
    EXPECT_FLOAT_EQ(slider->GetTagValue(13), 0.2f);
    EXPECT_FLOAT_EQ(slider->GetTagValue(14), 0.7f);
    // Both values are in place before the single report, so a listener must read the two of them.
    EXPECT_EQ(reports.dragTags.size(), 1u);
    EXPECT_TRUE(recorder.events.empty());
}

// A fader with two handles, tags 19 and 20, resting at 0.2 and 0.8. Handles report gestures under
// their own tags, while value changes come from the fader under tag 148.
class Fader : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        handle = new CBitmap(*frame, 11, 9);
        const int32_t tags[] = {19, 20};
        // Both handles share one bitmap, so the fixture has a single reference to give back.
        CBitmap* const bitmaps[] = {handle, handle};
        // 200 x 9 at (20, 150): a handle of value v spans x 15 + trunc(189 v) .. + 11.
        fader = add(new CMultiHandleFader(CRect(20, 150, 220, 159), &recorder, &doubleClicks, 148, 2, tags,
                                          panel, bitmaps));
        fader->SetTagValue(19, 0.2f);
        fader->SetTagValue(20, 0.8f);
    }
    void TearDown() override {
        handle->forget();
        ControlsTest::TearDown();
    }
    // The handle's left edge is 5 pixels before 20 plus the travel, and its middle is 5 pixels
    // further on. For 0.2 that is 15 + 37 + 5 = 57. The travel of 189 is the width of 200 less the
    // handle's 11.
    static CCoord centre(float v) { return 20 - 5 + CCoord(189.f * v) + 5; }

    CBitmap* handle = nullptr;
    CMultiHandleFader* fader = nullptr;
};

TEST_F(Fader, HandlesAreCentredOnTheirValues) {
    EXPECT_EQ(fader->GetHandleByTag(20)->GetHandleRect(),
              CRect(centre(0.8f) - 5, 150, centre(0.8f) + 6, 159));
    int32_t tag = 0;
    EXPECT_TRUE(fader->TagAtPoint(CPoint(centre(0.2f), 154), tag));
    EXPECT_EQ(tag, 19);
    // x 120 is in the gap between the handles, which span 52 to 63 and 166 to 177.
    EXPECT_FALSE(fader->TagAtPoint(CPoint(120, 154), tag));
    int32_t index = -1;
    EXPECT_TRUE(fader->IndexAtPoint(CPoint(centre(0.8f), 154), index));
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(fader->GetTagValue(99), 0.f);
    EXPECT_EQ(fader->GetHandleByTag(99), nullptr);
    fader->SetTagMax(19, 0.5f);
    EXPECT_FLOAT_EQ(fader->GetTagMax(19), 0.5f);
}

TEST_F(Fader, AHandleDragIsOneReportOfTheFaderPerChange) {
    const CCoord x = centre(0.2f);
    host->drag(CPoint(x, 154), CPoint(x + 63, 154), kLButton, 3);
    // 63 of 189 pixels add a third. One pixel is worth about 0.005, so the tolerance allows for
    // the truncated handle position.
    EXPECT_NEAR(fader->GetTagValue(19), 0.2f + 63.f / 189.f, 0.01f);
    EXPECT_FLOAT_EQ(fader->GetTagValue(20), 0.8f);
    EXPECT_EQ(recorder.events.front(), "begin 19");
    EXPECT_EQ(recorder.events.back(), "end 19");
    EXPECT_GE(recorder.count("changed 148"), 1);
}

TEST_F(Fader, StackedHandlesTakeThePressInOrder) {
    // Puts both handles on the same pixels. The one at the lower index, tag 19, takes the press
    // and moves to about 0.36, while tag 20 stays behind.
    fader->SetTagValue(20, 0.2f);
    const CCoord x = centre(0.2f);
    host->drag(CPoint(x, 154), CPoint(x + 30, 154), kLButton, 3);
    EXPECT_GT(fader->GetTagValue(19), 0.3f);
    EXPECT_FLOAT_EQ(fader->GetTagValue(20), 0.2f);
}

TEST_F(Fader, RightClickOnAHandleAsksForItsEditor) {
    host->click(CPoint(centre(0.8f), 154), kRButton);
    // No handle lies at x 120, so this click adds no tag to the list.
    host->click(CPoint(120, 154), kRButton);
    EXPECT_EQ(doubleClicks.tags, std::vector<long>{20});
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Fader, WithoutTagsOrPicturesThereAreNoHandles) {
    const int32_t tags[] = {19, 20};
    auto* bare = add(new CMultiHandleFader(CRect(20, 170, 220, 179), &recorder, &doubleClicks, 148, 2, tags,
                                           panel, nullptr));
    // Two tags are given but no bitmaps, so no handles are made. Setting a tag's value then has no
    // effect, and clicking and drawing must cope with the empty fader.
    EXPECT_EQ(bare->GetHandleCount(), 0);
    EXPECT_EQ(bare->GetHandleAt(0), nullptr);
    bare->SetTagValue(19, 0.5f);
    EXPECT_FLOAT_EQ(bare->GetTagValue(19), 0.f);
    host->click(CPoint(120, 174));
    pixel(0, 0);
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
