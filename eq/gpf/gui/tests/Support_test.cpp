// Draw-context gamma, the picture cache and the knob-angle helper.
#include "GuiFixture.h"
#include "eq/common/CommonResult.h"
#include "eq/gpf/gui/GPFControlStyle.h"
#include "eq/gpf/gui/GPFDrawContext.h"
#include "eq/gpf/gui/GPFPictureCache.h"

#include <gtest/gtest.h>

using namespace GenericPluginFramework;

TEST(GPFDrawContextTest, ColoursCrossTheKitThroughTheGammaCurves) {
    struct Case {
        uint8_t in, toKit, back;
    };
    // 255 * (c / 255)^0.81 into the kit, ^1.22 back, integer parts.
    for (const Case c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{128, 145, 128}, Case{255, 255, 255}}) {
        // Cutting to whole numbers loses dark values: 1 becomes 255 * (1 / 255)^0.81 = 2.87, kept
        // as 2, and comes back as 0.69, kept as 0. 128 survives the trip by way of 145.
        EXPECT_EQ(GPFGammaToKit(c.in), c.toKit) << int(c.in);
        EXPECT_EQ(GPFGammaFromKit(GPFGammaToKit(c.in)), c.back) << int(c.in);
    }

    gpftest::registerGuiPictures();
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    CDrawContext kit(&frame, nullptr);
    GPFDrawContext context(&kit);
    // The curve applies to red, green and blue; alpha passes unchanged, so 77 is 77 on both sides.
    context.SetFillColor(CColor{128, 128, 128, 77});
    EXPECT_EQ(kit.getFillColor(), (CColor{145, 145, 145, 77}));
    CColor back;
    context.GetFillColor(back);
    EXPECT_EQ(back, (CColor{128, 128, 128, 77}));
    context.SetFrameColor(CColor{0, 255, 1, 255});
    EXPECT_EQ(kit.getFrameColor(), (CColor{0, 255, 2, 255}));

    // Draw modes: 1 merge, 2 not-xor, anything else copy.
    context.SetDrawMode(1);
    EXPECT_EQ(kit.getDrawMode(), kOrMode);
    context.SetDrawMode(2);
    EXPECT_EQ(kit.getDrawMode(), kXorMode);
    // Coming after mode 2, this also shows that an unknown mode sets copy and does not leave
    // kXorMode in force.
    context.SetDrawMode(7);
    EXPECT_EQ(kit.getDrawMode(), kCopyMode);

    EXPECT_THROW(GPFDrawContext bad(nullptr), CommonFailure);
}

TEST(GPFDrawContextTest, OwnedOffscreenIsFilledWithTheAdjustedColour) {
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    CDrawContext kit(&frame, nullptr);
    GPFOffscreenContext offscreen(&kit, 8, 4, CColor{128, 0, 255, 255});
    EXPECT_EQ(offscreen.GetWidth(), 8);
    EXPECT_EQ(offscreen.GetHeight(), 4);
    // Read straight from the offscreen, the pixel shows the curved 145, not the 128 passed in.
    EXPECT_EQ(offscreen.GetOffscreen()->getPoint(CPoint(3, 2)), (CColor{145, 0, 255, 255}));
}

TEST(GPFPictureCacheTest, SameIdSameBitmapMissingIdLeavesNothing) {
    gpftest::registerGuiPictures();
    // A live list keeps the cache from being emptied during the test. Counting from a starting
    // value lets pictures cached earlier stay out of the sums.
    GPFPictureList user;
    const long before = GPFCachedPictureCount();
    CBitmap* first = GPFGetPicture(gpftest::kStrip, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GPFGetPicture(gpftest::kStrip, true), first);
    EXPECT_EQ(GPFGetPicture(gpftest::kStrip, false), first);
    EXPECT_EQ(GPFCachedPictureCount(), before + 1);

    // A failed load must not leave an entry behind, or the count would rise.
    EXPECT_EQ(GPFGetPicture(gpftest::kMissing, true), nullptr);
    EXPECT_EQ(GPFGetPicture(gpftest::kMissing, false), nullptr);
    EXPECT_EQ(GPFCachedPictureCount(), before + 1);
    EXPECT_EQ(GPFGetPicture(gpftest::kTwoState, false), nullptr) << "not loaded without load";
}

TEST(GPFPictureCacheTest, CacheEmptiesWhenTheLastUserGoes) {
    gpftest::registerGuiPictures();
    {
        GPFPictureList first;
        {
            GPFPictureList second;
            ASSERT_NE(GPFGetPicture(gpftest::kHandle), nullptr);
        }
        // The inner list is gone, but the outer one is still a user, so the picture fetched inside
        // must survive.
        EXPECT_GE(GPFCachedPictureCount(), 1);
    }
    // Exact zeros hold only if no list from elsewhere in the process is still alive.
    EXPECT_EQ(GPFPictureList::GetUserCount(), 0);
    EXPECT_EQ(GPFCachedPictureCount(), 0);
}

TEST(GPFAngleTest, AngleToValueRunsClockwiseFromTheOffset) {
    const CRect area(0, 0, 41, 41);  // centre 20, 20
    // The range is remembered between calls, as GPFAngleToValue takes just the point, so it must
    // be set before the first reading.
    GPFSetAngleRange(area, 0, 359, -180, false);
    EXPECT_EQ(GPFAngleToValue(CPoint(20, 40)), 1) << "straight below";
    EXPECT_EQ(GPFAngleToValue(CPoint(20, 0)), 180) << "straight above";
    EXPECT_EQ(GPFAngleToValue(CPoint(0, 20)), 90) << "left: a quarter turn clockwise from below";
    EXPECT_EQ(GPFAngleToValue(CPoint(40, 20)), 270);

    GPFSetAngleRange(area, 0, 359, 0, true);
    EXPECT_EQ(GPFAngleToValue(CPoint(40, 20)), 270) << "reversed: right reads as left";
    GPFSetAngleRange(area, 0, 359, 0, false);
    // Moving the offset from -180 to 0 turns the reading by half a circle: the right edge gave 270
    // above and now gives 90.
    EXPECT_EQ(GPFAngleToValue(CPoint(40, 20)), 90);
}
