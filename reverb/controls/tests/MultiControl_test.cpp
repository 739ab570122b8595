// The multi-value base: dirty state by entry, clamping, tag lookup, absent tags, and the
// modifier predicates of the displays' mouse loops.
#include "ControlsFixture.h"
#include "reverb/controls/CMultiControlEx.h"

#include <cmath>

using namespace Kelmora::GUI;

namespace {

// A control without a frame or a picture. The tests call setDirty themselves, so draw only has to
// clear the state, as a drawn control would.
struct Plain : CMultiControlEx {
    using CMultiControlEx::CMultiControlEx;
    void draw(CDrawContext*) override { setDirty(false); }
};

TEST(MultiControl, EntriesDecideTheDirtyState) {
    const int32_t tags[] = {3, 7, 7};
    Plain control(CRect(0, 0, 10, 10), nullptr, 1, 3, tags, nullptr);
    EXPECT_TRUE(control.isDirty());  // values 0 against old values 1
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());
    // Clearing the dirty state copies the values to the old values, so entry 1 now has -1 in both
    // places.
    control.SetValueAt(1, -1.f);
    control.setDirty(false);
    control.setDirty(true);
    // Every entry now differs from its old value, even the one whose value is -1.
    EXPECT_EQ(control.GetTagOldValue(3), -1.f);
    // Tag 7 is found at entry 1, whose value is -1. An old value of -1 would equal it and read as
    // clean, so this entry gets 0 instead.
    EXPECT_EQ(control.GetTagOldValue(7), 0.f);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    // NaN is unequal to every number, so the entry counts as changed. A test by less-than or
    // greater-than would miss it.
    control.SetValueAt(2, NAN);
    EXPECT_TRUE(control.isDirty());
}

TEST(MultiControl, BounceClampsAndKeepsNaN) {
    const int32_t tags[] = {13, 14};
    Plain control(CRect(0, 0, 10, 10), nullptr, 1, 2, tags, nullptr);
    control.SetTagMin(13, 0.2f);
    control.SetTagMax(13, 0.8f);
    // The pairs are the upper bound itself, a value above it, one below the lower bound and one
    // between the two.
    const std::pair<float, float> cases[] = {{0.8f, 0.8f}, {0.9f, 0.8f}, {0.1f, 0.2f}, {0.5f, 0.5f}};
    for (const auto& [in, out] : cases) {
        control.SetTagValue(13, in);
        control.BounceTagValue(13);
        EXPECT_EQ(control.GetTagValue(13), out) << in;
    }
    // Both comparisons of a clamp are false for NaN, so it passes through. The check uses isnan
    // because NaN does not equal itself.
    control.SetTagValue(13, NAN);
    control.BounceTagValue(13);
    EXPECT_TRUE(std::isnan(control.GetTagValue(13)));
}

TEST(MultiControl, TagsAreFoundFirstFirstAndAbsentOnesAreIgnored) {
    const int32_t tags[] = {3, 7, 7};
    Plain control(CRect(0, 0, 10, 10), nullptr, 1, 3, tags, nullptr);
    // Entries 1 and 2 share tag 7, and the lower index wins.
    EXPECT_EQ(control.FindTag(7), 1);
    EXPECT_EQ(control.FindTag(99), -1);
    control.SetTagValue(99, 0.4f);  // no entry: nothing changes
    // Index 5 lies past the three entries, so the write is dropped.
    control.SetValueAt(5, 0.4f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(control.GetValueAt(i), 0.f);
    EXPECT_EQ(control.GetTagValue(99), 0.f);
    EXPECT_EQ(control.GetTagDefault(99), 0.f);
    // Replaces the first match alone: 3, 7, 7 becomes 3, 8, 7.
    control.ReplaceTag(7, 8);
    EXPECT_EQ(control.GetTagAt(1), 8);
    EXPECT_EQ(control.GetTagAt(2), 7);
    EXPECT_EQ(control.GetTagCount(), 3);

    // A null tag array still gives two entries, whose tags can be set later.
    Plain untagged(CRect(0, 0, 10, 10), nullptr, 1, 2, nullptr, nullptr);
    untagged.SetTagAt(0, 12);
    EXPECT_EQ(untagged.FindTag(12), 0);
}

TEST(MultiControl, ModifierPredicatesLookAtTheModifiersOnly) {
    struct Case {
        long buttons;
        bool altOnly, shiftAltOnly, ctrlAltOnly, shiftCtrlAltOnly, hasAlt, hasCtrlAndAlt;
    } cases[] = {
        {kAlt | kLButton, true, false, false, false, true, false},
        {kAlt | kRButton | kShift, false, true, false, false, true, false},
        {kControl | kAlt | kLButton, false, false, true, false, true, true},
        {kShift | kControl | kAlt, false, false, false, true, true, true},
        {kShift | kControl | kAlt | kApple, false, false, false, false, true, true},
        {kControl | kLButton, false, false, false, false, false, false},
    };
    // Left, right or no mouse button makes no difference to the results. An extra kApple defeats
    // the predicates for exact combinations, while HasAlt and HasCtrlAndAlt still hold.
    for (const Case& c : cases) {
        EXPECT_EQ(IsAltOnly(c.buttons), c.altOnly) << c.buttons;
        EXPECT_EQ(IsShiftAltOnly(c.buttons), c.shiftAltOnly) << c.buttons;
        EXPECT_EQ(IsCtrlAltOnly(c.buttons), c.ctrlAltOnly) << c.buttons;
        EXPECT_EQ(IsShiftCtrlAltOnly(c.buttons), c.shiftCtrlAltOnly) << c.buttons;
        EXPECT_EQ(HasAlt(c.buttons), c.hasAlt) << c.buttons;
        EXPECT_EQ(HasCtrlAndAlt(c.buttons), c.hasCtrlAndAlt) << c.buttons;
    }
}

}  // namespace
