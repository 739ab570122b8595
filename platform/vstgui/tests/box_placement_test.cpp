// Where a control's small window opens: next to the control, inside the screen.
#include <gtest/gtest.h>

#include "platform/vstgui/BoxPlacement.h"

TEST(BoxPlacement, BelowTheControlThenAboveAndAlwaysOnTheScreen) {
    const CRect screen(0, 0, 1024, 768);
    // A box is centred on the control with a gap of 2: in the first case the centre is 315, so
    // left is 315 - 30 = 285 and top is 168 + 2 = 170. At the bottom, 752 + 2 + 20 = 774 passes
    // 768, so the box goes above, at 740 - 2 - 20 = 718. The control from 20 to 760 leaves 20
    // above and 8 below: above wins, and its top of -2 becomes 0. A box wider than the screen
    // starts at the left edge and runs out on the right.
    const struct {
        const char* name;
        CRect control;
        CCoord width, height;
        CRect expected;
    } cases[] = {
        {"below, centred", CRect(300, 156, 330, 168), 60, 20, CRect(285, 170, 345, 190)},
        {"above at the screen's bottom", CRect(300, 740, 330, 752), 60, 20, CRect(285, 718, 345, 738)},
        {"kept right of the left edge", CRect(0, 100, 10, 110), 60, 20, CRect(0, 112, 60, 132)},
        {"kept left of the right edge", CRect(1014, 100, 1024, 110), 60, 20, CRect(964, 112, 1024, 132)},
        {"a control off the screen", CRect(-200, -50, -100, -40), 60, 20, CRect(0, 0, 60, 20)},
        {"no room either side: the roomier one", CRect(10, 20, 30, 760), 60, 20, CRect(0, 0, 60, 20)},
        {"no room either side, more below", CRect(10, 8, 30, 750), 60, 20, CRect(0, 748, 60, 768)},
        {"larger than the screen", CRect(500, 300, 520, 320), 2000, 20, CRect(0, 322, 2000, 342)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeBoxNextTo(c.control, c.width, c.height, screen), c.expected) << c.name;
    }
    // Here the box is centred on the point itself, without a gap: 100 - 30 = 70 and 100 - 10 = 90.
    EXPECT_EQ(placeBoxAt(CPoint(100, 100), 60, 20, screen), CRect(70, 90, 130, 110));
    // Both axes are moved back: left 990 becomes 1024 - 60 = 964, top -5 becomes 0.
    EXPECT_EQ(placeBoxAt(CPoint(1020, 5), 60, 20, screen), CRect(964, 0, 1024, 20));
}

// A submenu opens beside its parent menu (right, or left where the right has no room, and on
// leftwards once a cascade turned), level with its item, on the screen, never over the parent.
TEST(BoxPlacement, SubmenusOpenBesideTheirParentMenu) {
    const CRect screen(0, 0, 1280, 1024);
    // The fit is inclusive: 1173 + 107 = 1280 still opens right, while 1273 + 107 = 1380 turns
    // left to 1160 - 107 = 1053. Vertically, 980 + 200 passes 1024, so the top moves up to 824.
    const struct {
        const char* name;
        CRect parent;
        CCoord itemTop;
        bool towardsRight;
        CCoord width, height;
        CPoint expected;
        bool endsRight;
    } cases[] = {
        {"room on the right", CRect(100, 50, 213, 150), 110, true, 107, 80, CPoint(213, 110), true},
        {"at the right edge: left", CRect(1160, 50, 1273, 150), 110, true, 107, 80, CPoint(1053, 110), false},
        {"just fits on the right", CRect(1060, 50, 1173, 150), 70, true, 107, 80, CPoint(1173, 70), true},
        {"a turned cascade goes on left", CRect(1053, 110, 1160, 190), 130, false, 150, 60, CPoint(903, 130),
         false},
        {"turned, no room left: right", CRect(40, 110, 147, 190), 130, false, 150, 60, CPoint(147, 130),
         true},
        {"near the bottom: moved up", CRect(100, 900, 213, 1000), 980, true, 107, 200, CPoint(213, 824),
         true},
        {"bottom right corner", CRect(1160, 900, 1273, 1020), 1000, true, 107, 100, CPoint(1053, 924), false},
        {"taller than the screen", CRect(100, 50, 213, 150), 110, true, 107, 1100, CPoint(213, 0), true},
    };
    for (const auto& c : cases) {
        // Passed in as the cascade's direction and read back as the side taken, so each case needs
        // its own copy.
        bool right = c.towardsRight;
        const CPoint at = placeSubmenu(c.parent, c.itemTop, c.width, c.height, screen, &right);
        EXPECT_EQ(at.h, c.expected.h) << c.name;
        EXPECT_EQ(at.v, c.expected.v) << c.name;
        EXPECT_EQ(right, c.endsRight) << c.name;
        // Sharing an edge with the parent counts as beside it.
        const bool beside = at.h + c.width <= c.parent.left || at.h >= c.parent.right;
        EXPECT_TRUE(beside) << c.name << ": over its parent";
        EXPECT_GE(at.h, screen.left) << c.name;
        EXPECT_LE(at.h + c.width, screen.right) << c.name;
    }

    // A screen too narrow for both menus side by side: the roomier side, kept on the screen.
    const CRect narrow(0, 0, 300, 400);
    bool right = true;
    // Neither side holds 150: 100 is free on the left and 87 on the right. Left gives 100 - 150 =
    // -50, moved to 0, so the menu overlaps its parent, which the loop's checks would reject.
    EXPECT_EQ(placeSubmenu(CRect(100, 0, 213, 100), 40, 150, 80, narrow, &right), CPoint(0, 40));
    EXPECT_FALSE(right);
    // The call before left this false, which would ask for a cascade already turned left.
    right = true;
    // Now 60 is free on the left and 127 on the right; starting at 173 would end at 323, so the
    // menu moves back to 300 - 150 = 150.
    EXPECT_EQ(placeSubmenu(CRect(60, 0, 173, 100), 40, 150, 80, narrow, &right), CPoint(150, 40));
    EXPECT_TRUE(right);
}
