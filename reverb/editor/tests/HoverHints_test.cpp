/*
 * These tests pin down the hover help text: a control's tag and a preset go in, six lines of text
 * come out. Each test runs on a freshly built preset, sets the parameters that matter and compares
 * the returned lines with exact strings, leading spaces and empty lines included. Tags that are
 * parameter indexes give name and value, while tags from 145 up give tables or fixed captions.
 */
#include "reverb/editor/HoverHints.h"

#include <gtest/gtest.h>

#include "reverb/editor/EditorTags.h"
#include "reverb/programs/BuildParameters.h"
#include "reverb/programs/CPreset.h"
#include "reverb/programs/CPresetBank.h"
#include "reverb/programs/ParameterIndex.h"

using namespace Kelmora;
using Naldor_Reverb::HintForTag;
using Naldor_Reverb::HintLines;

namespace {

class HoverHintsTest : public ::testing::Test {
protected:
    // Takes the value in the parameter's own units, not scaled to 0..1: 1.8 for kDecay reads back
    // as "1.800 s".
    void Set(int index, float plain) { preset->SetValue(index, ParameterValue(plain)); }
    CPresetBank bank;
    // Must stay below bank, because members are initialised in declaration order and this
    // initialiser uses bank.
    std::unique_ptr<CPreset> preset = BuildParameters(bank);
};

TEST_F(HoverHintsTest, KnobsAndSlidersShowNameAndValue) {
    Set(kDecay, 1.8f);
    const HintLines lines = HintForTag(*preset, kDecay);
    EXPECT_EQ(lines, (HintLines{"", "Decay", "", "1.800 s", "", ""}));
}

TEST_F(HoverHintsTest, DryKnobTellsItsMuteState) {
    Set(kDryLevelEnable, 0.0f);
    HintLines lines = HintForTag(*preset, kDryLevel);
    EXPECT_EQ(lines[1], "DryLevel [muted]");
    // The level is never set here, so the expected text comes from the preset itself.
    EXPECT_EQ(lines[3], preset->GetDisplayTextWithUnit(kDryLevel, " "));
    EXPECT_EQ(lines[5], "alt-click to unmute");
    Set(kDryLevelEnable, 1.0f);
    lines = HintForTag(*preset, kDryLevel);
    EXPECT_EQ(lines[1], "DryLevel");
    EXPECT_EQ(lines[5], "alt-click to mute");
}

TEST_F(HoverHintsTest, FrequencyDisplayTableKeepsItsColumns) {
    Set(kLoRatio, 0.5f);
    Set(kMidRatio, 1.0f);
    Set(kHiRatio, 2.0f);
    const HintLines lines = HintForTag(*preset, 146);
    EXPECT_EQ(lines[0], "  Crossover");
    EXPECT_EQ(lines[1], "   Lo-Mid   Mid-Hi");
    EXPECT_EQ(lines[3], "Ratio");
    EXPECT_EQ(lines[4], "   Low   Mid   High ");
    EXPECT_EQ(lines[5], "    0.50  1.00   2.00");
    // The width is 4 + 4 + 2 + 4 + 3 + 4 = 21 characters, which keeps the numbers under their
    // headings.
    EXPECT_EQ(lines[5].size(), 21u);
    EXPECT_EQ(Naldor_Reverb::CrossoverValuesLine(*preset).substr(0, 2), "  ");
}

TEST_F(HoverHintsTest, ReverbDisplayShowsBandTimes) {
    Set(kDecay, 2.0f);
    Set(kLoRatio, 1.0f);
    Set(kMidRatio, 0.5f);
    Set(kHiRatio, 1.5f);
    const HintLines lines = HintForTag(*preset, 147);
    const std::string unit = preset->GetUnit(kDecay);
    // Each time is the decay multiplied by the band's ratio: 2.0 x 1.0, 2.0 x 0.5 and 2.0 x 1.5.
    EXPECT_EQ(lines, (HintLines{" Low Reverb Time", " 2.00 " + unit, " Mid Reverb Time", " 1.00 " + unit,
                                " High Reverb Time", " 3.00 " + unit}));
    Set(kDecay, 20.0f);
    Set(kLoRatio, 5.0f);  // a product of 100 or more is written whole
    EXPECT_EQ(Naldor_Reverb::BandTimeLine(*preset, kLoRatio), "100.00 " + unit);
}

TEST_F(HoverHintsTest, CaptionsAndBlankHints) {
    const struct {
        long tag;
        int line;
        const char* text;
    } captions[] = {{149, 2, "Previous Roomtype"}, {150, 2, "Next Roomtype"}, {151, 2, "Previous Preset"},
                    {152, 2, "Next Preset"},       {154, 2, "Preset Name"},   {157, 2, "Preset Handling"},
                    {158, 2, "Quick Save"}};
    for (const auto& c : captions) {
        HintLines expected;
        expected[c.line] = c.text;
        // The whole array is compared, so stray text on one of the other five lines fails too.
        EXPECT_EQ(HintForTag(*preset, c.tag), expected) << c.tag;
    }
    const HintLines meters{"Left VU:", "Input Signal", "", "Right VU:", "Output Signal", ""};
    EXPECT_EQ(HintForTag(*preset, 155), meters);
    EXPECT_EQ(HintForTag(*preset, 156), meters);
    EXPECT_EQ(HintForTag(*preset, 153)[1], "Rev Type");
    EXPECT_EQ(HintForTag(*preset, 145)[0], "Cross Lo-Mid");
    using namespace Naldor_Reverb;
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (long tag : {long(kOptionsPageTag), long(kMainPageTag), long(kLabelTag), long(kHiCutTextTag),
                     long(kWheelEnableTag), long(kWebLinkTag), -1L})
        EXPECT_EQ(HintForTag(*preset, tag), HintLines{}) << tag;
}

}  // namespace
