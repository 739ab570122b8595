// Where a control's small window opens: next to the control, inside the screen.
#include <gtest/gtest.h>

#include "platform/vstgui/BoxPlacement.h"

TEST(BoxPlacement, BelowTheControlThenAboveAndAlwaysOnTheScreen) {
    const CRect screen(0, 0, 1024, 768);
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
    EXPECT_EQ(placeBoxAt(CPoint(100, 100), 60, 20, screen), CRect(70, 90, 130, 110));
    EXPECT_EQ(placeBoxAt(CPoint(1020, 5), 60, 20, screen), CRect(964, 0, 1024, 20));
}
