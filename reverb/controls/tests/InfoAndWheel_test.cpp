// The six-line info display and the mouse-wheel router.
#include "ControlsFixture.h"
#include "reverb/controls/CInfoDisplay.h"
#include "reverb/controls/CMouseWheel.h"

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;
using Kelmora::CMouseWheel;

namespace {

class InfoDisplay : public ControlsTest {
protected:
    CInfoDisplay* display(int32_t lines = 6, int32_t fontSize = 11) {
        const CInfoDisplay::Settings settings{lines, 25, 2, fontSize, kBlackCColor, kNormalFontSmall, 0};
        auto* d = add(new CInfoDisplay(&settings, CRect(10, 10, 120, 100), nullptr, 159, panel));
        d->setBackOffset(CPoint(10, 10));
        d->ClearLines();
        return d;
    }
};

TEST_F(InfoDisplay, LinesAreCutToTwentyFiveCharacters) {
    CInfoDisplay* d = display();
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz1234";
    d->SetLine(0, thirty, 1);
    EXPECT_EQ(d->GetLine(0), thirty.substr(0, 25));
    // Reading a pixel draws the frame and clears the dirty flag, so the checks below see only what
    // later calls set.
    pixel(0, 0);
    // The text is cut before it is compared, so thirty characters match the stored twenty-five.
    d->SetLine(0, thirty, 1);
    EXPECT_FALSE(d->isDirty());
    // The same text with another alignment changes nothing either.
    d->SetLine(0, thirty.substr(0, 25), 0);
    EXPECT_FALSE(d->isDirty());
    EXPECT_EQ(d->GetAlignment(0), 1);
    // Indices just outside 0 to 5 read as empty, and a write there is dropped without asking for a
    // redraw.
    EXPECT_EQ(d->GetLine(-1), "");
    EXPECT_EQ(d->GetLine(6), "");
    d->SetLine(6, "ignored", 1);
    EXPECT_FALSE(d->isDirty());
}

TEST_F(InfoDisplay, ClearingTwiceDoesNothingTheSecondTime) {
    CInfoDisplay* d = display();
    d->SetLine(2, "Decay", 1);
    d->ClearLines();
    EXPECT_EQ(d->GetLine(2), "");
    pixel(0, 0);
    d->ClearLines();
    EXPECT_FALSE(d->isDirty());
    // No draw comes between these two calls, so the display must still be dirty after the pair.
    d->SetLine(2, "Decay", 1);
    d->ClearLines();
    EXPECT_TRUE(d->isDirty());
    EXPECT_EQ(d->GetLine(2), "");
}

TEST_F(InfoDisplay, BadSettingsAreBroughtIntoRange) {
    // Zero lines and a zero font size are both raised to 1.
    CInfoDisplay* d = display(0, 0);
    EXPECT_EQ(d->GetLineCount(), 1);
    EXPECT_EQ(d->GetFontSize(), 1);
}

TEST_F(InfoDisplay, TextIsDrawnLineByLine) {
    CInfoDisplay* d = display();
    auto dark = [&](CCoord top) {
        for (CCoord y = top; y < top + 13; ++y)
            for (CCoord x = 10; x < 120; ++x)
                if (pixel(x, y).red < 60) return true;
        return false;
    };
    d->SetLine(1, "WWWWWW", 1);
    EXPECT_FALSE(dark(10));
    EXPECT_TRUE(dark(10 + 13));
}

// A frame that counts what reaches its wheel handling, as the editor's frame passes it on.
struct WheelFrame : CFrame {
    using CFrame::CFrame;
    bool onWheel(CDrawContext*, const CPoint&, float distance) override {
        distances.push_back(distance);
        return answer;
    }
    std::vector<float> distances;
    bool answer = true;
};

// Counts notches but declines each one, so it never stops them on their way to the frame.
struct LaterHook : IWheelHook {
    int calls = 0;
    bool wheelNotch(CFrame&, const CPoint&, float) override {
        ++calls;
        return false;
    }
};

TEST(MouseWheel, TheHookLivesFromTheFirstInstanceToTheLast) {
    // The count is shared by the whole process, so a router left over from another test would
    // spoil the checks below.
    ASSERT_EQ(CMouseWheel::GetInstanceCount(), 0);
    EXPECT_FALSE(CMouseWheel::IsHookInstalled());
    auto* first = new CMouseWheel;
    auto* second = new CMouseWheel;
    EXPECT_TRUE(CMouseWheel::IsHookInstalled());
    // The older instance goes first, which shows that the hook hangs on the count and not on the
    // instance that installed it.
    delete first;
    EXPECT_TRUE(CMouseWheel::IsHookInstalled());
    delete second;
    EXPECT_FALSE(CMouseWheel::IsHookInstalled());
    EXPECT_EQ(CMouseWheel::GetInstanceCount(), 0);
}

TEST(MouseWheel, NotchesGoToTheFrameWhileRoutingIsOn) {
    WheelFrame frame(CRect(0, 0, 100, 100), nullptr, nullptr);
    LaterHook later;
    CMouseWheel router;
    // Added after the router's hook, so it hears only the notches that the router lets pass.
    addWheelHook(&later);

    // The switch is static and outlives a router, so the test sets it rather than relying on its
    // earlier state.
    CMouseWheel::SetEnabled(true);
    EXPECT_TRUE(frame.deliverWheelNotch(CPoint(10, 10), 1.f));
    EXPECT_EQ(frame.distances, std::vector<float>{1.f});
    EXPECT_EQ(later.calls, 0);  // taken: the notch goes no further

    // A frame that does not want it: on to the next hook and the frame's own handling.
    frame.answer = false;
    frame.deliverWheelNotch(CPoint(10, 10), -1.f);
    EXPECT_EQ(later.calls, 1);
    // The second notch arrives twice: once from the router, which is told false, and once from the
    // frame's own handling after the later hook declines.
    EXPECT_EQ(frame.distances, (std::vector<float>{1.f, -1.f, -1.f}));

    // Routing off: every notch passes untouched.
    CMouseWheel::SetEnabled(false);
    frame.distances.clear();
    frame.answer = true;
    frame.deliverWheelNotch(CPoint(10, 10), 1.f);
    // The count rises from 1 to 2 although the frame would now take the notch, so the router did
    // not offer it.
    EXPECT_EQ(later.calls, 2);
    EXPECT_EQ(frame.distances, std::vector<float>{1.f});  // the frame's own handling only
    // The hook is a local registered by address, so it must be taken out before it goes out of
    // scope.
    removeWheelHook(&later);
}

}  // namespace
