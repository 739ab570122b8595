// What a host records from the editor: every commit of a control is one edit gesture of the
// parameter it changes (begin, automate, end), and the switch and gain-slider links move the
// twins the way the Link button says.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/editor/BandControls.h"
#include "eq/product/tests/EditorFixture.h"
#include "tools/testsupport/GestureChecker.h"

using namespace GenericPluginFramework;

namespace {

class GestureTest : public trevkatest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        frame->advanceClock(1000);
        trevkatest::TakeEvents();
    }
    void SetLink(bool on) {
        Program().SetValue(kParamLink, on ? 1.0f : 0.0f);
        editor->HandleControlChange(nullptr, nullptr, Program().GetParameter(kParamLink));
        editor->idle();
        trevkatest::TakeEvents();
    }
    // The host's record since the last call, after the clock moved on (no double clicks).
    std::string Events() {
        frame->advanceClock(1000);
        return trevkatest::TakeEvents();
    }
};

using testsupport::GestureFaults;

std::string Only(const std::string& record, std::initializer_list<int> indexes) {
    return testsupport::OnlyIndexes(record, indexes);
}

}  // namespace

TEST_F(GestureTest, EachClickCommitIsOneGestureOfItsParameter) {
    SetLink(false);
    const int switchL = BandParameter(2, kKindActiveL);
    const float switchWas = Program().GetNormalized(switchL);
    frame->click(BandPoint(2, 0));
    EXPECT_EQ(Events(), "b14 a14=" + std::string(switchWas >= 0.5f ? "0" : "1") + " e14");

    frame->click(BandPoint(2, 4), 1 | 8 | 16);  // width reset of a peak band
    EXPECT_EQ(Events(), "b18 a18=0.2308 e18");

    // Gain reset: both gains of the band to 0 dB, whatever the slider remembered, each once.
    Program().SetValue(BandParameter(3, kKindGainL), 6.0f);
    Program().SetValue(BandParameter(3, kKindGainR), -6.0f);
    editor->GainSlider(3, 0)->SetResetValue(0.8f, BandParameter(3, kKindGainL));
    editor->idle();
    trevkatest::TakeEvents();
    frame->click(BandPoint(3, 5), 1 | 8 | 16);
    EXPECT_EQ(Events(), "b27 a27=0.5 e27 b26 a26=0.5 e26");

    // A new type resets the band's width to 1 in the type's unit: a shelf's 6 dB slope (1/3).
    frame->menus().choose({"Low Shelf"});
    frame->click(BandPoint(2, 2));
    EXPECT_EQ(Events(), "b18 a18=0.3333 e18 b16 a16=0.3333 e16");

    // Double click on a gain slider: the first click is a gesture of its own, the typed value another.
    frame->valueEntries().answer(1, "6");
    frame->click(BandPoint(3, 5));
    frame->advanceClock(100);
    const std::string first = trevkatest::TakeEvents();
    EXPECT_EQ(first.substr(0, 4), "b26 ");
    EXPECT_EQ(GestureFaults(first), "");
    frame->click(BandPoint(3, 5));
    EXPECT_EQ(Events(), "b26 a26=0.6667 e26");
}

TEST_F(GestureTest, LinkedSwitchClickIsAGestureOfEachSwitch) {
    SetLink(true);
    const float was = Program().GetNormalized(BandParameter(2, kKindActiveL));
    const std::string now = was >= 0.5f ? "0" : "1";
    frame->click(BandPoint(2, 0));
    const std::string record = Events();
    EXPECT_EQ(GestureFaults(record), "") << record;
    EXPECT_NE(record.find("a14=" + now), std::string::npos) << record;
    EXPECT_NE(record.find("a15=" + now), std::string::npos) << record;
    EXPECT_EQ(record.size(), std::string("b14 b15 a15=0 e15 a14=0 e14").size()) << record;
}

TEST_F(GestureTest, DragsAreOneGestureEach) {
    SetLink(false);
    const CPoint slider = BandPoint(4, 6);
    frame->hold(slider);
    frame->moveHeld(CPoint(slider.h, slider.v - 10));
    frame->moveHeld(CPoint(slider.h, slider.v - 20));
    frame->release();
    std::string record = Events();
    EXPECT_EQ(GestureFaults(record), "") << record;
    EXPECT_EQ(record.substr(0, 4), "b34 ") << record;
    EXPECT_EQ(record.substr(record.size() - 4), " e34") << record;

    // A level drag, plain and fine (Alt): the handle's own gesture once, nothing nested.
    for (long modifiers : {0L, 32L}) {
        SCOPED_TRACE(modifiers);
        const CPoint fader(100, 118);
        frame->hold(fader, 1 | modifiers);
        frame->moveHeld(CPoint(fader.h + 20, fader.v));
        frame->release();
        for (int pass = 0; pass < 3; ++pass) editor->idle();
        // The partner level's own re-sends are the coupling's matter; here the handle's gesture.
        record = Only(Events(), {49, 58});
        EXPECT_EQ(GestureFaults(record), "") << record;
        EXPECT_EQ(record.substr(0, 8), "b49 a49=") << record;
        EXPECT_NE(record.find("a49="), std::string::npos) << record;
    }
}

TEST_F(GestureTest, MultiControlResetSendsEachItemsResetValueOnce) {
    // The reset values are those the parameters had when the editor opened.
    const float loudness = Program().GetNormalized(kParamLoudness);
    const float treble = Program().GetNormalized(kParamTreble);
    const float inLeft = Program().GetNormalized(kParamInLeft);
    Program().SetNormalized(kParamLoudness, 0.9f);
    Program().SetNormalized(kParamTreble, 0.1f);
    editor->idle();
    trevkatest::TakeEvents();
    frame->click(CPoint(488 + 26, 26 + 26), 1 | 8 | 16);
    char expected[96];
    std::snprintf(expected, sizeof expected, "b55 a55=%.4g e55 b56 a56=%.4g e56", loudness, treble);
    EXPECT_EQ(Events(), expected);
    EXPECT_FLOAT_EQ(Program().GetNormalized(kParamLoudness), loudness);

    Program().SetValue(kParamInLeft, -20.0f);
    editor->idle();
    trevkatest::TakeEvents();
    frame->click(CPoint(100, 118), 1 | 8 | 16);
    const std::string record = Events();
    EXPECT_EQ(GestureFaults(record), "") << record;
    std::snprintf(expected, sizeof expected, "b49 a49=%.4g e49", inLeft);
    EXPECT_EQ(record.substr(0, std::string(expected).size()), expected) << record;
    EXPECT_EQ(record.find("a49=0.5 "), std::string::npos) << record;
    EXPECT_EQ(record.find("a49=", record.find("a49=") + 1), std::string::npos) << record;
}

TEST_F(GestureTest, ShiftAltSetsOneChannelAndLeavesTheOtherAsItWas) {
    SetLink(true);
    for (int b = 0; b < 7; ++b) {
        Program().SetValue(BandParameter(b, kKindActiveL), 1.0f);
        Program().SetValue(BandParameter(b, kKindActiveR), 1.0f);
    }
    editor->idle();
    frame->click(BandPoint(1, 0), 1 | 8 | 32);  // Shift+Alt on band 1's left switch
    editor->idle();
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(Program().GetValueRounded(BandParameter(b, kKindActiveL)), 0) << b;
        EXPECT_EQ(Program().GetValueRounded(BandParameter(b, kKindActiveR)), 1) << b;
    }
    EXPECT_EQ(GestureFaults(Events()), "");
}

TEST_F(GestureTest, LeftSwitchCopiedWithLinkOffLeavesTheRightOne) {
    SetLink(false);
    // Through the host, so that the editor's copy source (what the processing runs) sees them.
    eq->effect->setParameter(BandParameter(0, kKindActiveL), 0.0f);
    eq->effect->setParameter(BandParameter(2, kKindActiveL), 1.0f);
    eq->effect->setParameter(BandParameter(2, kKindActiveR), 1.0f);
    float silence[2][64] = {};
    float* io[2] = {silence[0], silence[1]};
    eq->effect->processReplacing(io, io, 64);
    editor->idle();
    frame->menus().choose({"Copy Value to Control of Band...", "3"});
    frame->click(BandPoint(0, 0), 4);
    editor->idle();
    EXPECT_EQ(Program().GetValueRounded(BandParameter(2, kKindActiveL)), 0);
    EXPECT_EQ(Program().GetValueRounded(BandParameter(2, kKindActiveR)), 1);
}

TEST_F(GestureTest, HostAutomationOfASwitchIsNotSentBack) {
    SetLink(true);
    for (int program : {0, 9}) {  // also in a program the editor had not shown before
        eq->effect->setProgram(program);
        editor->idle();
        trevkatest::TakeEvents();
        for (float value : {0.0f, 1.0f}) {
            eq->effect->setParameter(BandParameter(3, kKindActiveL), value);
            editor->idle();
            EXPECT_EQ(trevkatest::TakeEvents(), "") << program << " " << value;
            EXPECT_EQ(Program().GetValueRounded(BandParameter(3, kKindActiveL)), int(value));
        }
    }
}

TEST_F(GestureTest, TypedGainMovesTheLinkedTwin) {
    const int left = BandParameter(5, kKindGainL), right = BandParameter(5, kKindGainR);
    for (bool link : {true, false}) {
        SCOPED_TRACE(link);
        SetLink(link);
        Program().SetValue(left, 0.0f);
        Program().SetValue(right, -3.0f);
        editor->idle();
        trevkatest::TakeEvents();
        frame->valueEntries().answer(1, "9");
        const CPoint at = BandPoint(5, 5);
        frame->click(at);  // the first click of the double click moves the handle: put it back
        Program().SetValue(left, 0.0f);
        Program().SetValue(right, -3.0f);
        editor->idle();
        trevkatest::TakeEvents();
        frame->advanceClock(100);
        frame->click(at);
        EXPECT_FLOAT_EQ(Program().GetValue(left), 9.0f);
        EXPECT_FLOAT_EQ(Program().GetValue(right), link ? 9.0f : -3.0f);
        EXPECT_EQ(Events(), link ? "b40 a40=0.75 e40 b41 a41=0.75 e41" : "b40 a40=0.75 e40");
    }
}
