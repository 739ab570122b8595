// The level meter: the held level falls by the frame's clock, new peaks show at once, the
// mapping picks the picture, and a wrapping 32-bit clock still gives the true interval.
#include "ControlsFixture.h"
#include "reverb/controls/CVuMeterAnim.h"

#include <cmath>

using namespace controlstest;
using Kelmora::GUI::CVuMeterAnim;
using Kelmora::GUI::MeterLevelMapping;

namespace {

class Meter : public ControlsTest {
protected:
    // 73 pictures of 93 pixels, as the editor's meters.
    CVuMeterAnim* meter() {
        CBitmap* strip = new CBitmap(*frame, 46, 93 * 73);
        auto* m = add(new CVuMeterAnim(CRect(10, 10, 56, 103), strip, 93, 73));
        strip->forget();
        m->SetRelease(20.f);
        return m;
    }
    // The held level after the next draw.
    float drawAndHold(CVuMeterAnim* m) {
        pixel(0, 0);
        return m->getOldValue();
    }
};

TEST_F(Meter, HeldLevelFallsTwentyDecibelsPerSecond) {
    CVuMeterAnim* m = meter();
    m->setValue(1.f);
    EXPECT_FLOAT_EQ(drawAndHold(m), 1.f);
    m->setValue(0.f);
    host->advanceClock(75);
    EXPECT_NEAR(drawAndHold(m), 0.841f, 0.001f);  // -1.5 dB
    // A higher level shows at once; a lower one waits until the held level fell below it.
    m->setValue(0.9f);
    host->advanceClock(75);
    EXPECT_FLOAT_EQ(drawAndHold(m), 0.9f);
    m->setValue(0.8f);
    host->advanceClock(10);
    EXPECT_GT(drawAndHold(m), 0.8f);
    // The editor hands over a level at every poll; each hand-over draws.
    m->setValue(0.8f);
    host->advanceClock(1000);
    EXPECT_FLOAT_EQ(drawAndHold(m), 0.8f);
}

TEST_F(Meter, AWrappingClockStillGivesTheTrueInterval) {
    CVuMeterAnim* m = meter();
    host->advanceClock(0xFFFFFFFFul - 1000 - 30);  // 30 ms before the 32-bit clock wraps
    m->setValue(1.f);
    drawAndHold(m);
    m->setValue(0.f);
    host->advanceClock(75);
    EXPECT_NEAR(drawAndHold(m), 0.841f, 0.001f);
}

TEST_F(Meter, ReleaseIsStoredNegativeWhicheverSignIsGiven) {
    CVuMeterAnim* m = meter();
    m->SetRelease(-20.f);
    EXPECT_EQ(m->GetRelease(), -20.f);
    m->SetRelease(20.f);
    EXPECT_EQ(m->GetRelease(), -20.f);
}

TEST_F(Meter, MappingPicksThePicture) {
    EXPECT_EQ(MeterLevelMapping(0.0000158f), 0.f);
    EXPECT_EQ(MeterLevelMapping(2.f), 1.f);
    EXPECT_FLOAT_EQ(MeterLevelMapping(0.25f), 0.5f);

    CVuMeterAnim* m = meter();
    m->SetMapping(MeterLevelMapping);
    const CCoord span = 93 * 72;
    struct Case {
        float level;
        CCoord offset;
    } cases[] = {{0.00001f, 0}, {4.f, span}, {0.25f, 36 * 93}};
    for (const Case& c : cases) {
        m->setValue(c.level);
        m->setOldValue(0.f);
        pixel(0, 0);
        EXPECT_EQ(m->getShownOffset(), c.offset) << c.level;
    }
}

}  // namespace
