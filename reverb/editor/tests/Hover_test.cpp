// The idle pass: the welcome text, the meter clock and the hover help with its cursor choice.
#include <cstdint>

#include "EditorFixture.h"
#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CInfoDisplay.h"

using namespace Kelmora;
using namespace Kelmora::GUI;

namespace editortest {
namespace {

class HoverTest : public EditorTest {
protected:
    CInfoDisplay* Info() { return static_cast<CInfoDisplay*>(Control(159)); }
    std::string Line(int i) { return Info()->GetLine(i); }
    // Opens the editor and lets the welcome text run out.
    void OpenPastWelcome() {
        Open();
        Idle();  // starts the clocks
        host->advanceClock(3000);
        Idle();  // the countdown reaches 0: nothing written this time
    }
    void Hover(const CPoint& where) {
        host->setPointer(where);
        Tick();
    }
    static CPoint Centre(CControl* control) {
        const CRect& r = control->getViewSize();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(HoverTest, WelcomeTextRunsForThreeSecondsThenHoverHelp) {
    Open();
    Idle();
    EXPECT_EQ(Line(0), "");  // the first pass only starts the clocks
    Tick();
    EXPECT_EQ(Line(0), "Welcome to");
    EXPECT_EQ(Line(2), "Kelmora");
    EXPECT_EQ(Line(4), "R e v e r b !");
    host->advanceClock(3000);
    host->setPointer(Centre(Control(kModulation)));
    Idle();  // ends the welcome, writes nothing
    EXPECT_EQ(Line(0), "Welcome to");
    Tick();
    EXPECT_EQ(Line(1), "Modulation");
    EXPECT_EQ(Line(3), Preset()->GetDisplayTextWithUnit(kModulation, " "));
}

TEST_F(HoverTest, WelcomeTimeRunsOnWhileTheWindowIsClosed) {
    Open();
    Idle();
    Tick();
    EXPECT_EQ(Line(0), "Welcome to");
    const unsigned long closedAt = editor->getTicks();
    editor->close();
    Open();
    host->advanceClock(closedAt + 4000 - editor->getTicks());
    host->setPointer(CPoint(10, 300));
    Idle();  // the welcome ends at the first poll, unseen
    EXPECT_EQ(Line(0), "");
    Tick();
    EXPECT_EQ(editor->GetLastHoverPoint(), CPoint(10, 300));
}

TEST_F(HoverTest, HintFollowsThePointerAndTheCursorFollowsTheDisplays) {
    OpenPastWelcome();
    Hover(Centre(Control(158)));
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(2), "Quick Save");
    Hover(Centre(Control(147)));
    EXPECT_EQ(Line(0), " Low Reverb Time");
    EXPECT_EQ(host->cursor(), kCursorVSize);
    Hover(Centre(Control(156)));
    EXPECT_EQ(Line(1), "Input Signal");
    EXPECT_EQ(host->cursor(), kCursorDefault);
    Hover(CPoint(420, 230));  // inside the frequency display, off its lines
    EXPECT_EQ(Line(0), "  Crossover");
    auto* display = static_cast<CFreqDisplay*>(Control(146));
    const bool crossover = display->HitsCrossoverLine(420, 230);
    const bool ratio = display->HitsRatioLine(420, 230);
    EXPECT_EQ(host->cursor(), crossover ? kCursorHSize : ratio ? kCursorVSize : kCursorSizeAll);
    Hover(CPoint(740, 300));  // the page's background
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(Line(2), "");
    EXPECT_EQ(host->cursor(), kCursorDefault);
}

TEST_F(HoverTest, AltClickRebuildsTheHintUnderAResitngPointer) {
    OpenPastWelcome();
    Hover(Centre(Control(kDryLevel)));
    EXPECT_EQ(Line(5), "alt-click to mute");
    Tick();  // the pointer rests: nothing changes
    editor->controlModifierClicked(nullptr, Control(kDryLevel), kAlt | kLButton);
    Tick();
    EXPECT_EQ(Line(1), "DryLevel [muted]");
    EXPECT_EQ(Line(5), "alt-click to unmute");
}

TEST_F(HoverTest, LinkLightsUnderThePointer) {
    OpenPastWelcome();
    editor->valueChanged(nullptr, Control(142));
    auto* link = static_cast<CURLControl*>(Control(183));
    Hover(CPoint(300, 118));
    EXPECT_TRUE(link->IsMouseOver());
    Hover(CPoint(700, 60));
    EXPECT_FALSE(link->IsMouseOver());
}

TEST_F(HoverTest, MeterClockKeepsRunningAcrossTheTickWrap) {
    OpenPastWelcome();
    // Bring the 32-bit tick count to just before it wraps, half its range at a time.
    const std::uint32_t now = static_cast<std::uint32_t>(editor->getTicks());
    host->advanceClock(0x7FFFFFF0u - now);
    Hover(CPoint(9, 300));
    EXPECT_EQ(editor->GetLastHoverPoint(), CPoint(9, 300));
    host->advanceClock(0x80000000u - 80u - 0x100u);
    // Polls at 0xFFFFFF00, ...50, ...A0, ...F0, then 0x40 after the wrap: each one still comes.
    for (int i = 0; i < 5; ++i) {
        Hover(CPoint(10 + i, 300));
        EXPECT_EQ(editor->GetLastHoverPoint(), CPoint(10 + i, 300)) << i;
    }
}

}  // namespace
}  // namespace editortest
