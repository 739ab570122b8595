// The control mix-in's mouse conventions and the standard controls, driven by the headless
// frame's scripted pointer and clock.
#include "EditorFixture.h"

#include "platform/vst2/aeffectx.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::EditorTest;
using gpftest::RecordingHost;

namespace {
// The reset gesture needs both modifiers together; with Shift alone the press counts as a plain
// click.
constexpr long kResetClick = kLButton | kShift | kControl;

// Automation the host received for one parameter.
std::vector<float> automation(int32_t index) {
    // Values keep the order in which the recorder lists the calls, so back() is the last one in
    // that list.
    std::vector<float> values;
    for (const auto& call : RecordingHost::instance().of(audioMasterAutomate))
        if (call.index == index) values.push_back(call.opt);
    return values;
}
}  // namespace

TEST_F(EditorTest, ResetClickRestoresTheProgramValueUnlessProtected) {
    const CPoint gain = centre(editor->gain);
    // Moves the gain away from its program value first, otherwise the reset to 0 dB would change
    // nothing and prove nothing.
    effect->setParameter(kGain, 0.1f);
    host->click(gain, kResetClick);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 0.f) << "the program's 0 dB";
    EXPECT_EQ(parameter(kGain)->GetAux2(), 0);
    EXPECT_FALSE(editor->gain->IsDragging()) << "the reset click is consumed";

    // Depth carries the no-reset flag: the click is neither a reset nor consumed.
    parameter(kDepth)->SetValue(1.f);
    host->click(centre(editor->depth), kResetClick);
    EXPECT_FLOAT_EQ(parameter(kDepth)->GetValue(), 1.f);
    EXPECT_EQ(parameter(kDepth)->GetAux2(), 1);

    // The Shift+click goes before the unmodified one: aux2 is still 0 from the reset, so the 1
    // checked at the end can only come from the last click.
    host->click(gain, kLButton | kShift);
    EXPECT_EQ(parameter(kGain)->GetAux2(), 0) << "Shift+click counts as the plain kind";
    host->click(gain, kLButton);
    EXPECT_EQ(parameter(kGain)->GetAux2(), 1);
}

// Presses are timed by the window system's stamps, not by when the editor handles them: a host
// that idles the editor late hands over both presses of a pair at one moment.
TEST_F(EditorTest, DoubleClickNeedsTheSamePixelWithinTheTimeByTheEventStamps) {
    const CPoint at = centre(editor->gain);
    // With no time added per scripted step, the intervals between presses come only from the
    // explicit stamps and the advanceClock calls below.
    host->setStepMs(0);
    host->setDoubleClickTime(500);
    auto& entries = host->valueEntries();

    // The stamps differ by 600 ms against a limit of 500, so this is no double click, although the
    // clock does not move between the two calls.
    host->clickStamped(1000, at);
    host->clickStamped(1600, at);
    EXPECT_TRUE(entries.requests().empty()) << "600 ms apart by their stamps, handled together";

    host->advanceClock(100);
    // This press is in time but one pixel to the right, so it does not complete a pair. It becomes
    // the first press of a new pair, which the next click on the same pixel completes.
    host->click(CPoint(at.h + 1, at.v));
    EXPECT_TRUE(entries.requests().empty()) << "another pixel";

    // The answer is queued before the click because the box is answered while the click is being
    // handled. Here 1 accepts the typed text; further down, 2 cancels.
    entries.answer(1, "-6,5");
    host->advanceClock(100);
    host->click(CPoint(at.h + 1, at.v));
    ASSERT_EQ(entries.requests().size(), 1u);
    EXPECT_EQ(entries.requests()[0].text, "+0.0") << "opens with the value's text";
    EXPECT_EQ(entries.requests()[0].request.widthInChars, 7) << "wide enough for 888.888";
    EXPECT_EQ(entries.requests()[0].request.control, editor->gain->getViewSize()) << "opens next to it";
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), -6.5f) << "a decimal comma is accepted";
    // The typed value must reach the host as well as the parameter, and in normalized form, not as
    // -6.5.
    const auto sent = automation(kGain);
    ASSERT_FALSE(sent.empty());
    EXPECT_FLOAT_EQ(sent.back(), parameter(kGain)->GetNormalized());

    // A value beyond the range is stored clamped; a cancelled box changes nothing.
    entries.answer(1, "99");
    // The previous click was one pixel to the right, so this one starts a new pair and the click
    // after it opens the box. The typed 99 ends up as 12, the top of the gain's range.
    host->advanceClock(100);
    host->click(at);
    host->advanceClock(100);
    host->click(at);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 12.f);
    entries.answer(2);
    host->advanceClock(100);
    host->click(at);
    host->advanceClock(100);
    host->click(at);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 12.f);

    // Two presses stamped in the same millisecond (synthetic input) are two presses all the same.
    const size_t asked = entries.requests().size();
    // Waiting longer than the 500 ms limit separates these presses from the earlier clicks on the
    // same pixel, so one more request can only come from the stamped pair.
    host->advanceClock(1000);
    host->clickStamped(host->getTicks(), at);
    host->clickStamped(host->getTicks(), at);
    EXPECT_EQ(entries.requests().size(), asked + 1);
    host->release();  // the idle that sees the button up ends the first press's drag
}

TEST_F(EditorTest, TextControlDragsFiftyPixelsForHalfTheRange) {
    const CPoint at = centre(editor->gain);
    struct Case {
        long modifiers;
        float moved;
    };
    // Fifty pixels move the normalized value by 0.5, so the full range takes 100 pixels. With Alt
    // the same distance moves it by 0.1, five times finer: from 0.2 the drags end at 0.7 and 0.3.
    for (const Case c : {Case{0, 0.5f}, Case{kAlt, 0.1f}}) {
        effect->setParameter(kGain, 0.2f);
        // Cleared for each case so that the begin and end counts below cover a single gesture: one
        // drag must give exactly one of each.
        RecordingHost::instance().clear();
        host->advanceClock(1000);  // no double click
        host->hold(at, kLButton | c.modifiers);
        host->setPointer(at, kLButton | c.modifiers);
        host->moveHeld(CPoint(at.h, at.v - 50));
        EXPECT_NEAR(parameter(kGain)->GetNormalized(), 0.2f + c.moved, 1e-5f) << c.modifiers;
        host->release();
        EXPECT_FALSE(editor->gain->IsDragging());
        EXPECT_EQ(RecordingHost::instance().count(audioMasterBeginEdit), 1);
        EXPECT_EQ(RecordingHost::instance().count(audioMasterEndEdit), 1);
    }

    // Pressing Alt in the middle of a drag restarts it where it is: no jump.
    effect->setParameter(kGain, 0.2f);
    host->advanceClock(1000);
    host->hold(at, kLButton);
    // Ten pixels at the normal rate add 0.1, taking 0.2 to 0.3.
    host->moveHeld(CPoint(at.h, at.v - 10));
    EXPECT_NEAR(parameter(kGain)->GetNormalized(), 0.3f, 1e-5f);
    // Only the modifier changes here, not the position, and the idle must notice it and take the
    // current point and value as the drag's new start.
    host->setPointer(CPoint(at.h, at.v - 10), kLButton | kAlt);
    idle();
    EXPECT_NEAR(parameter(kGain)->GetNormalized(), 0.3f, 1e-5f);
    // Ten more pixels at the fine rate add 0.02, giving 0.32. Had the drag kept its first anchor,
    // all 20 pixels would count as fine and the value would fall back to 0.24.
    host->moveHeld(CPoint(at.h, at.v - 20));
    EXPECT_NEAR(parameter(kGain)->GetNormalized(), 0.32f, 1e-5f);
    host->release();
}

TEST_F(EditorTest, IntegerDragRangeCoversTheRangeInItsSteps) {
    GPFTextControl* text =
        GPFCreateTextControl(editor, 10, 300, kMode, 40, 16, gpftest::kTextBack, kBlackCColor, kCenterText,
                             kNormalFont, GPFTextControl::kIntegerDragRange, 0);
    ASSERT_NE(text, nullptr);
    // The range counts the values, not the distance between the ends: 0, 1, 2 and 3 make four
    // pixels, one for each value.
    EXPECT_FLOAT_EQ(text->GetDragRange(), 4.f) << "0..3: four pixels";
    parameter(kMode)->SetValue(0.f);
    const CPoint at = centre(text);
    host->hold(at);
    // Dragging up by the whole drag range must take the parameter from its lowest value to its
    // highest.
    host->moveHeld(CPoint(at.h, at.v - 4));
    host->release();
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 3);
}

TEST_F(EditorTest, MultiStateButtonWrapsAndIgnoresAReleaseOutside) {
    const CPoint at = centre(editor->mode);
    // Starts in the last of the four states, so the first click has to wrap round to 0 and the
    // second goes on to 1.
    parameter(kMode)->SetValue(3.f);
    host->click(at);
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 0);
    host->click(at);
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 1);

    // The pointer is dragged 200 pixels away with the button down and released there, which must
    // leave the state at 1.
    host->press(at, kLButton, {{CPoint(at.h + 200, at.v), kLButton}, {CPoint(at.h + 200, at.v), 0}});
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 1) << "released outside its area";
}

TEST_F(EditorTest, MomentaryButtonReportsOnlyTheRelease) {
    GPFRadioButton* button =
        GPFCreateRadioButton(editor, 10, 300, kMute, gpftest::kTwoState, 0, GPFRadioButton::kMomentary, 0);
    ASSERT_NE(button, nullptr);
    // The parameter starts at 1 so that the release, which sets 0, is a real change the host has
    // to hear.
    parameter(kMute)->SetValue(1.f);
    RecordingHost::instance().clear();
    host->hold(centre(button));
    // While held, the button shows 1 but sends nothing; the single automation value, 0, goes out
    // on release.
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    EXPECT_TRUE(automation(kMute).empty());
    host->release();
    EXPECT_FLOAT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(automation(kMute), std::vector<float>{0.f});
    // Released onto the value the parameter already holds: the host hears nothing it knows.
    RecordingHost::instance().clear();
    host->click(centre(button));
    EXPECT_TRUE(automation(kMute).empty());
}

TEST_F(EditorTest, BitFlagButtonTogglesItsMask) {
    GPFRadioButton* button =
        GPFCreateRadioButton(editor, 10, 300, kView, gpftest::kTwoState, 0, GPFRadioButton::kBitFlag, 0);
    ASSERT_NE(button, nullptr);
    // The button owns only the bit of value 4. From 5 (4 + 1) a click leaves 1, and the next click
    // brings back 5, so the other bit is kept both times.
    button->SetBitValue(4);
    parameter(kView)->SetValue(5.f);
    EXPECT_TRUE(button->IsOn());
    host->click(centre(button));
    EXPECT_EQ(parameter(kView)->GetValueRounded(), 1);
    EXPECT_FALSE(button->IsOn());
    host->click(centre(button));
    EXPECT_EQ(parameter(kView)->GetValueRounded(), 5);
}

TEST_F(EditorTest, RadioGroupSelectsItsMembersValue) {
    GPFRadioButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = GPFCreateRadioButton(editor, 10 + 30 * i, 300, kMode, gpftest::kTwoState, 0,
                                          GPFRadioButton::kToggle, 0);
        ASSERT_NE(buttons[i], nullptr);
    }
    buttons[1]->JoinGroup(buttons[0]);
    // Joining through the second button instead of the first still lands in the same group. Values
    // follow the order of joining from 0, so this third button stands for 2.
    buttons[2]->JoinGroup(buttons[1]);
    EXPECT_EQ(buttons[0]->GetGroupCount(), 3);
    EXPECT_EQ(buttons[2]->GetGroupValue(), 2);
    buttons[2]->JoinGroup(buttons[0]);
    EXPECT_EQ(buttons[0]->GetGroupCount(), 3) << "a grouped button joins nothing";

    host->click(centre(buttons[2]));
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 2);
    // The last selection belongs to the whole group: asking the first button gives the third,
    // which was the one clicked.
    EXPECT_EQ(buttons[0]->GetLastSelected(), buttons[2]);
    EXPECT_TRUE(buttons[2]->IsOn());
    EXPECT_FALSE(buttons[1]->IsOn());
    host->click(centre(buttons[1]));
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 1);

    GPFRadioButton* flag =
        GPFCreateRadioButton(editor, 120, 300, kView, gpftest::kTwoState, 0, GPFRadioButton::kBitFlag, 0);
    flag->JoinGroup(buttons[0]);
    EXPECT_FALSE(flag->IsGrouped()) << "bit-flag buttons stay alone";
}

TEST_F(EditorTest, SliderJumpsToTheClickAndFineDragStopsAtTheEnd) {
    using namespace GPFTestLayout;
    GPFVerticalSlider* trim = editor->trim;
    const CRect& r = trim->getViewSize();
    // The handle's centre jumps to the click: the bottom half-handle is value 0.
    host->click(CPoint(r.left + 5, r.bottom - 18));
    EXPECT_NEAR(trim->getValue(), 0.f, 1e-6f);
    host->advanceClock(1000);
    // Half of the 70 pixel travel is 35, so a click that far above the lowest centre gives 0.5.
    host->click(CPoint(r.left + 5, r.bottom - 18 - kTrimTravel / 2));
    EXPECT_NEAR(trim->getValue(), 0.5f, 1e-6f);
    host->release();  // the idle that sees the button up ends the click's drag
    // The next press lands on the same pixel as the last click, so the clock moves on to keep the
    // two from counting as a double click.
    host->advanceClock(1000);

    RecordingHost::instance().clear();
    const CPoint start(r.left + 5, r.bottom - 18 - kTrimTravel / 2);
    host->hold(start);
    // Alt goes down only after the press, so the drag begins as a normal one and turns fine
    // without the pointer moving.
    host->setPointer(start, kLButton | kAlt);
    idle();
    // A thousand pixels is far beyond the travel even at the fine rate, so the value has to stop
    // at the end, 6, and the automation at 1.
    host->moveHeld(CPoint(start.h, start.v - 1000));
    host->release();
    EXPECT_FLOAT_EQ(parameter(kTrim)->GetValue(), 6.f) << "past the end: the end value";
    for (float sent : automation(kTrim)) EXPECT_LE(sent, 1.f) << "hosts hear normalized values only";
}

TEST_F(EditorTest, AnimKnobTakesTheAngleAroundItsCentre) {
    // Depth 0..1 on an arc from 30 to 330 degrees (clockwise from straight down).
    const CRect& r = editor->depth->getViewSize();
    const CPoint middle = centre(editor->depth);
    parameter(kDepth)->SetValue(0.f);
    // Straight up is 180 degrees from straight down. On the 300 degree arc that is (180 - 30) /
    // 300 = 0.5, which the whole-number parameter rounds to 1.
    host->click(CPoint(middle.h, r.top));
    EXPECT_FLOAT_EQ(parameter(kDepth)->GetValue(), 1.f) << "straight up is half way, rounded up";
    // The left edge is at 90 degrees: (90 - 30) / 300 = 0.2, which rounds to 0.
    host->click(CPoint(r.left, middle.v));
    EXPECT_FLOAT_EQ(parameter(kDepth)->GetValue(), 0.f) << "a quarter turn: a fifth of the arc";
}

TEST_F(EditorTest, MissingPicturesMakeNoControl) {
    // Counted first, because a failed factory must return null and also leave no view behind in
    // the frame.
    const long views = editor->getFrame()->getNbViews();
    EXPECT_EQ(GPFCreateAnimKnob(editor, 0, 0, kDepth, gpftest::kMissing, 4, 0, 360, 0, 0, 0), nullptr);
    // The picture exists here, but the popup is still refused because of the 0 passed where the
    // editor passes 2.
    EXPECT_EQ(GPFCreatePopupButton(editor, 0, 0, kView, gpftest::kTwoState, 0, 0), nullptr);
    // The button's own picture exists; the missing background alone is enough to refuse the
    // control.
    EXPECT_EQ(GPFCreateRadioButton(editor, 0, 0, kMute, gpftest::kTwoState, gpftest::kMissing, 0, 0),
              nullptr);
    EXPECT_EQ(editor->getFrame()->getNbViews(), views);
}
