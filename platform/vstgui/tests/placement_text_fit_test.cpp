// Placing a small window beside the control it serves, and cutting a text to a width.
#include "tools/testsupport/KitFixture.h"

#include "platform/vstgui/BoxPlacement.h"
#include "platform/vstgui/TextFit.h"
#include "platform/os/utf8_text.h"

using namespace kittest;

namespace {

TEST(PlaceBeside, NextToTheAnchorOnTheSideWithRoomAndAlwaysOnTheScreen) {
    const CRect screen(0, 0, 1920, 1080);
    const CRect narrow(0, 0, 400, 600);
    const CPoint box(313, 191);
    const struct {
        CRect anchor;
        CRect screen;
        CPoint expected;
        const char* why;
    } cases[] = {
        {CRect(100, 100, 150, 150), screen, CPoint(154, 100), "right of it, tops level"},
        {CRect(1700, 100, 1750, 150), screen, CPoint(1383, 100), "no room on the right: left of it"},
        {CRect(100, 1000, 150, 1050), screen, CPoint(154, 889), "near the bottom: raised onto the screen"},
        {CRect(100, 100, 300, 150), narrow, CPoint(87, 154), "no room on either side: below"},
        {CRect(100, 500, 300, 550), narrow, CPoint(87, 305), "nor below: above"},
        {CRect(100, 100, 150, 150), CRect(0, 0, 200, 100), CPoint(0, 0), "larger than the screen: top-left"},
        {CRect(3700, 100, 3750, 150), CRect(1920, 0, 3840, 1080), CPoint(3383, 100), "a second screen"},
        {CRect(-100, -50, -50, 0), screen, CPoint(0, 4), "anchor off the screen: the box is not"},
        {CRect(100, 100, 150, 150), CRect(), CPoint(154, 100), "screen not known"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceBeside(c.anchor, box, c.screen), c.expected) << c.why;
    }
}

TEST_F(KitTest, LongTextsEndInAnEllipsisAndKeepTheirStart) {
    CDrawContext context(frame, nullptr);
    context.setFont(kNormalFont);
    const std::string name = "A long preset name that goes on and on and on";
    const long width = 120;
    ASSERT_GT(context.getStringWidth(name.c_str()), width);

    const std::string fitted = FitTextWithEllipsis(context, name, width);
    const std::string ellipsis = "\xE2\x80\xA6";
    ASSERT_GT(fitted.size(), ellipsis.size());
    const std::string start = fitted.substr(0, fitted.size() - ellipsis.size());
    EXPECT_EQ(fitted.substr(start.size()), ellipsis);
    EXPECT_EQ(name.compare(0, start.size(), start), 0) << fitted;
    EXPECT_LE(context.getStringWidth(fitted.c_str()), width);
    // As much as fits: one more character would not.
    const std::string longer = name.substr(0, start.size() + 1) + ellipsis;
    EXPECT_GT(context.getStringWidth(longer.c_str()), width);

    // A text that fits stays whole; where nothing fits the ellipsis stands alone.
    EXPECT_EQ(FitTextWithEllipsis(context, "Hall", width), "Hall");
    EXPECT_EQ(FitTextWithEllipsis(context, name, 1), ellipsis);

    // Two-byte characters are never split.
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    const long few =
        context.getStringWidth("\xC3\xA9\xC3\xA9\xC3\xA9") + context.getStringWidth(ellipsis.c_str());
    const std::string cut = FitTextWithEllipsis(context, accents, few);
    EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9\xC3\xA9" + ellipsis);
}

// A long name that is not UTF-8 (an old single-byte one, one holding an encoded surrogate) is cut
// as it is drawn, read as Windows-1252: the ellipsis follows whole characters of that reading.
TEST_F(KitTest, LongNamesThatAreNotUtf8AreCutAsTheyAreDrawn) {
    CDrawContext context(frame, nullptr);
    context.setFont(kNormalFont);
    const std::string ellipsis = "\xE2\x80\xA6";
    for (const std::string name : {"Caf\xE9 au lait, sch\xF6n und gr\xFCn, und so weiter",
                                   "Hall \xED\xA0\x80 with a name that goes on and on"}) {
        const std::string shown = kittext::cleanUtf8(name);
        const std::string fitted = FitTextWithEllipsis(context, name, 120);
        ASSERT_GT(fitted.size(), ellipsis.size()) << name;
        const std::string start = fitted.substr(0, fitted.size() - ellipsis.size());
        EXPECT_EQ(fitted.substr(start.size()), ellipsis) << fitted;
        EXPECT_EQ(shown.compare(0, start.size(), start), 0) << fitted;
        EXPECT_TRUE(platform::os::IsUtf8(fitted)) << fitted;
        EXPECT_LE(context.getStringWidth(fitted.c_str()), 120);
    }
}

}  // namespace
