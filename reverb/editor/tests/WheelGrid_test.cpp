/*
 * Checks how one wheel notch moves a parameter: WheelStep takes a tag, the present value, a
 * direction and a fine flag, and writes the next grid value. Tables of cases compare the result in
 * the parameter's own unit, levels are compared in decibels, and another test covers tags that are
 * refused. The integer helpers RoundHalfAway and StepOnGrid are tested separately on negative and
 * half-way input.
 */
#include "reverb/editor/WheelGrid.h"

#include <cmath>

#include <gtest/gtest.h>

#include "reverb/programs/ParameterIndex.h"

using namespace Kelmora;
using Naldor_Reverb::WheelStep;

namespace {

struct Case {
    int tag;
    // For the level parameters this is a linear gain, so their cases build it with Db.
    float plain;
    bool up;
    bool fine;
    float expected;
};

float Db(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

TEST(WheelGrid, StepsToTheNeighbouringGridPoint) {
    // The grid depends on the value and on the fine flag. A value may be rounded before it steps:
    // room size 40.37 goes to 42 or 38, the neighbours of 40, and in fine steps to 40.5 or 40.3,
    // the neighbours of 40.4.
    const Case cases[] = {
        {kDecay, 1.83f, true, false, 1.85f},          {kDecay, 1.83f, false, false, 1.80f},
        {kDecay, 1.83f, true, true, 1.84f},           {kDecay, 1.83f, false, true, 1.82f},
        {kDecay, 10.0f, false, false, 9.0f},          {kDecay, 10.0f, true, false, 11.0f},
        {kDecay, 0.3f, true, false, 0.32f},           {kDecay, 2.0f, true, true, 2.05f},
        {kRoomSize, 40.37f, true, false, 42.0f},      {kRoomSize, 40.37f, false, false, 38.0f},
        {kRoomSize, 40.37f, true, true, 40.5f},       {kRoomSize, 40.37f, false, true, 40.3f},
        {kRoomSize, 12.0f, true, false, 13.0f},       {kPredelay, 120.0f, true, false, 150.0f},
        {kPredelay, 60.0f, false, false, 50.0f},      {kPredelay, 7.0f, true, true, 8.0f},
        {kHiCut, 12000.0f, true, false, 12500.0f},    {kHiCut, 12000.0f, true, true, 12050.0f},
        {kLoCut, 20.0f, false, false, 10.0f},         {kLoCut, 260.0f, true, false, 300.0f},
        {kCrossLoMid, 1234.0f, false, true, 1230.0f}, {kLoRatio, 0.43f, true, false, 0.44f},
        {kMidRatio, 0.5f, true, false, 0.55f},        {kHiRatio, 1.0f, true, true, 1.02f},
        {kAttack, 0.0f, false, false, -5.0f},         {kAttack, 12.0f, true, false, 15.0f},
        {kEchoInt, 12.0f, true, true, 13.0f},         {kEchoSize, 400.0f, true, false, 410.0f},
        {kEchoSize, 403.0f, false, false, 400.0f},
    };
    for (const Case& c : cases) {
        float result = 0.0f;
        ASSERT_TRUE(WheelStep(c.tag, c.plain, c.up, c.fine, &result)) << c.tag;
        // Floats near 12500 lie about 0.001 apart, so for the large values this tolerance demands
        // the exact result.
        EXPECT_NEAR(result, c.expected, 1e-4f) << "tag " << c.tag << " from " << c.plain;
    }
}

TEST(WheelGrid, LevelsStepInDecibels) {
    const Case cases[] = {
        {kDryLevel, Db(0.0f), true, false, Db(0.5f)},     {kDryLevel, Db(0.0f), false, false, Db(-0.5f)},
        {kDryLevel, Db(-6.2f), true, false, Db(-6.0f)},   {kDryLevel, Db(-6.2f), false, false, Db(-7.0f)},
        {kWetLevel, Db(-20.0f), true, false, Db(-15.0f)}, {kWetLevel, Db(-3.0f), true, true, Db(-2.99f)},
        {kWetLevel, Db(-10.0f), false, true, Db(-10.5f)},
    };
    for (const Case& c : cases) {
        float result = 0.0f;
        ASSERT_TRUE(WheelStep(c.tag, c.plain, c.up, c.fine, &result));
        // Comparing in decibels keeps the tolerance equally strict at -20 dB and at 0 dB.
        EXPECT_NEAR(20.0f * std::log10(result), 20.0f * std::log10(c.expected), 1e-3f);
    }
    float result = 1.0f;
    ASSERT_TRUE(WheelStep(kDryLevel, 0.0f, false, false, &result));  // silence stays defined
    EXPECT_TRUE(std::isfinite(result));
}

TEST(WheelGrid, RoomTypeSwitchesAndEditorControlsTakeNoSteps) {
    // The marker must survive the whole loop: a refused tag returns false and leaves the output
    // alone.
    float result = -1.0f;
    for (int tag : {int(kRevType), int(kQuality), int(kDryLevelEnable), int(kBitDepth), 145, 146, 158, -3}) {
        EXPECT_FALSE(WheelStep(tag, 1.0f, true, false, &result)) << tag;
    }
    EXPECT_EQ(result, -1.0f);
}

TEST(WheelGrid, GridArithmetic) {
    EXPECT_EQ(Naldor_Reverb::RoundHalfAway(2.5), 3);
    EXPECT_EQ(Naldor_Reverb::RoundHalfAway(-2.5), -3);
    EXPECT_EQ(Naldor_Reverb::StepOnGrid(-620, 100, true), -600);
    EXPECT_EQ(Naldor_Reverb::StepOnGrid(-600, 100, true), -500);
    // Truncating division would give -600 here; stepping down from a negative value has to go away
    // from zero.
    EXPECT_EQ(Naldor_Reverb::StepOnGrid(-620, 100, false), -700);
    EXPECT_EQ(Naldor_Reverb::StepOnGrid(0, 5, false), -5);
}

}  // namespace
