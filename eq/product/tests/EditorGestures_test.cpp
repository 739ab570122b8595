// What a host records from the editor: every commit of a control is one edit gesture of the
// parameter it changes (begin, automate, end), and the switch and gain-slider links move the
// twins the way the Link button says.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
    // The host closes the window; its frame goes with it.
    void CloseEditor() {
        editor->close();
        frame = nullptr;
    }
    // A host value as the record shows it.
    std::string Read(int index) {
        char text[24];
        std::snprintf(text, sizeof text, "%.4g", eq->effect->getParameter(index));
        return text;
    }
    // The host's record since the last call, after the clock of an open window moved on (no
    // double clicks).
    std::string Events() {
        if (frame != nullptr) frame->advanceClock(1000);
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

    // Double click on a gain slider's handle: the first click changes nothing, the typed value is
    // one gesture.
    frame->valueEntries().answer(1, "6");
    frame->click(BandPoint(3, 5));
    frame->advanceClock(100);
    EXPECT_EQ(trevkatest::TakeEvents(), "");
    frame->click(BandPoint(3, 5));
    frame->release();  // the idle that sees the button up ends the first click's drag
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

// The host is told of a level its own set moved (once, as automation with the value read, no
// gesture); nothing else reaches it.
TEST_F(GestureTest, NothingReachesTheHostWithoutAUserAction) {
    // The host sets the right levels to the bottom before the window opens: opening, drawing and
    // idling write nothing back but the differences those sets moved, and the levels stay what the
    // host set.
    CloseEditor();
    eq->effect->setParameter(kParamInRight, 0.0f);
    eq->effect->setParameter(kParamOutRight, 0.0f);
    const float inRight = eq->effect->getParameter(kParamInRight);
    const float outRight = eq->effect->getParameter(kParamOutRight);
    EXPECT_LT(inRight, 1e-4f);
    trevkatest::TakeEvents();
    ASSERT_TRUE(editor->open(nullptr));
    frame = headless::HeadlessFrame::of(*editor->getFrame());
    for (int pass = 0; pass < 3; ++pass) editor->idle();
    editor->getFrame()->redraw();
    frame->pixel(0, 0);
    EXPECT_EQ(Events(), "a58=" + Read(kParamInDifference) + " a59=" + Read(kParamOutDifference));
    EXPECT_EQ(eq->effect->getParameter(kParamInRight), inRight);
    EXPECT_EQ(eq->effect->getParameter(kParamOutRight), outRight);

    // Host automation of every kind while the window is open (the level that a set moves, if
    // any: In Right, at the bottom with a difference of 96 dB, stays there as In Left falls), and
    // program changes.
    const std::tuple<int, float, int> automation[] = {{kParamInLeft, 0.3f, -1},
                                                      {kParamInRight, 0.9f, kParamInDifference},
                                                      {kParamInDifference, 0.2f, kParamInRight},
                                                      {BandParameter(1, kKindActiveL), 0.0f, -1},
                                                      {BandParameter(1, kKindGainL), 0.8f, -1},
                                                      {kParamLink, 0.0f, -1},
                                                      {kParamLoudness, 0.7f, -1},
                                                      {BandParameter(4, kKindType), 1.0f, -1}};
    for (const auto& [index, value, moved] : automation) {
        eq->effect->setParameter(index, value);
        editor->idle();
        EXPECT_EQ(Events(), moved < 0 ? "" : "a" + std::to_string(moved) + "=" + Read(moved)) << index;
    }
    eq->effect->setProgram(5);
    editor->idle();
    editor->getFrame()->redraw();
    frame->pixel(0, 0);
    EXPECT_EQ(Events(), "");

    // Closed, after a program change the editor never showed: one band switch moves alone.
    CloseEditor();
    eq->effect->setProgram(9);
    const float twin = eq->effect->getParameter(BandParameter(3, kKindActiveR));
    eq->effect->setParameter(BandParameter(3, kKindActiveL), 0.0f);
    EXPECT_FLOAT_EQ(eq->effect->getParameter(BandParameter(3, kKindActiveL)), 0.0f);
    EXPECT_FLOAT_EQ(eq->effect->getParameter(BandParameter(3, kKindActiveR)), twin);
    EXPECT_EQ(Events(), "");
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

// ---- every control kind x the actions that reach it --------------------------------------------

namespace {

constexpr long kL = 1, kR = 4, kShift = 8, kCtrl = 16, kAlt = 32;

// The host's values of the public parameters, as the host would read them back.
std::vector<std::string> HostValues(AudioEffect& effect) {
    std::vector<std::string> values;
    for (int i = 0; i < 60; ++i) {
        char text[24];
        std::snprintf(text, sizeof text, "%.4g", effect.getParameter(i));
        values.push_back(text);
    }
    return values;
}

class GestureTable;

struct GestureRow {
    const char* name;
    // Run before the action (host calls, Link); what it sends is not part of the row's record.
    std::function<void(GestureTable&)> setup;
    std::function<void(GestureTable&)> action;
    std::set<int> changes;  // the parameters the action changes: one gesture each, nothing else
};

std::ostream& operator<<(std::ostream& out, const GestureRow& row) {
    return out << row.name;
}

class GestureTable : public GestureTest, public ::testing::WithParamInterface<GestureRow> {
public:
    using GestureTest::CloseEditor;
    using GestureTest::Events;
    using GestureTest::SetLink;
    headless::HeadlessFrame& Frame() { return *frame; }
    TrevkaEQEditor& Editor() { return *editor; }
    AudioEffect& Effect() { return *eq->effect; }
    using GestureTest::Program;
    static CPoint At(int band, int kind) { return BandPoint(band, kind); }
    // Sets a value the way a host does, then lets the editor show it.
    void HostSets(int index, float plain) {
        Program().SetValue(index, plain);
        const float normalized = Program().GetParameter(index)->GetVstValue();
        eq->effect->setParameter(index, normalized);
        Process();
        editor->idle();
    }
    void Process() {
        float silence[2][64] = {};
        float* io[2] = {silence[0], silence[1]};
        eq->effect->processReplacing(io, io, 64);
    }
    void Drag(const CPoint& from, const CPoint& to, long buttons = kL) {
        frame->hold(from, buttons);
        for (int step = 1; step <= 4; ++step)
            frame->moveHeld(CPoint(from.h + (to.h - from.h) * step / 4, from.v + (to.v - from.v) * step / 4));
        frame->release();
    }
    // Opens the menu of the control at `at` and picks the item of `path` in it.
    void Choose(std::vector<std::string> path, const CPoint& at, long buttons = kL) {
        frame->menus().choose(std::move(path));
        frame->click(at, buttons);
    }
    void DoubleClickTyping(const CPoint& at, const std::string& typed) {
        frame->valueEntries().answer(1, typed);
        frame->click(at);
        frame->advanceClock(100);
        frame->click(at);
    }
};

}  // namespace

TEST_P(GestureTable, OneGesturePerChangedParameterAndNothingElse) {
    const GestureRow& row = GetParam();
    if (row.setup) row.setup(*this);
    editor->idle();
    trevkatest::TakeEvents();
    const std::vector<std::string> before = HostValues(*eq->effect);
    row.action(*this);
    for (int pass = 0; pass < 3; ++pass) editor->idle();
    const std::string record = Events();
    const std::vector<std::string> after = HostValues(*eq->effect);
    EXPECT_EQ(GestureFaults(record), "") << record;

    std::map<int, int> begins;
    std::map<int, std::string> lastSent;
    std::istringstream words(record);
    for (std::string word; words >> word;) {
        const int index = std::atoi(word.c_str() + 1);
        if (word[0] == 'b') ++begins[index];
        if (word[0] == 'a') lastSent[index] = word.substr(word.find('=') + 1);
    }
    std::set<int> sent, changed;
    for (const auto& [index, count] : begins) {
        sent.insert(index);
        EXPECT_EQ(count, 1) << "gestures of " << index << ": " << record;
    }
    for (int i = 0; i < 60; ++i)
        if (before[size_t(i)] != after[size_t(i)]) changed.insert(i);
    EXPECT_EQ(sent, row.changes) << record;
    // What the host heard last is what the plug-in now holds, and nothing changed unheard.
    EXPECT_EQ(changed, row.changes) << record;
    for (const auto& [index, value] : lastSent) {
        if (index < 60) {
            EXPECT_EQ(value, after[size_t(index)]) << index << ": " << record;
        }
    }
}

namespace {

using G = GestureTable;
const auto kAllSwitches = std::set<int>{0, 1, 7, 8, 14, 15, 21, 22, 28, 29, 35, 36, 42, 43};

const GestureRow kGestureRows[] = {
    // Band switches (band 2: 14 left, 15 right); Link is on in the factory programs.
    {"SwitchClickMovesTheLinkedTwin", nullptr, [](G& t) { t.Frame().click(G::At(2, 0)); }, {14, 15}},
    {"SwitchClickWithLinkOff",
     [](G& t) { t.SetLink(false); },
     [](G& t) { t.Frame().click(G::At(2, 0)); },
     {14}},
    {"SwitchCtrlClickInvertsTheLink", nullptr, [](G& t) { t.Frame().click(G::At(2, 1), kL | kCtrl); }, {15}},
    {"SwitchShiftCtrlClickSetsAllFourteen", nullptr,
     [](G& t) { t.Frame().click(G::At(2, 0), kL | kShift | kCtrl); }, kAllSwitches},
    {"SwitchShiftAltClickSetsItsChannel",
     nullptr,
     [](G& t) { t.Frame().click(G::At(2, 1), kL | kShift | kAlt); },
     {1, 8, 15, 22, 29, 36, 43}},
    {"SwitchMenuCopyValueToAllBands",
     [](G& t) { t.HostSets(14, 0.0f), t.HostSets(15, 0.0f); },
     [](G& t) { t.Choose({"Copy Value to all Bands"}, G::At(2, 0), kR); },
     {0, 1, 7, 8, 21, 22, 28, 29, 35, 36, 42, 43}},
    // Type buttons: a type always brings the width back to 1 in its unit (a peak: 1 octave).
    {"TypeMenuSameTypeResetsOnlyTheWidth",
     nullptr,
     [](G& t) { t.Choose({"Parametric"}, G::At(2, 2)); },
     {18}},
    {"TypeMenuNewType", nullptr, [](G& t) { t.Choose({"Notch"}, G::At(2, 2)); }, {16, 18}},
    {"TypeMenuDismissed", nullptr, [](G& t) { t.Frame().click(G::At(2, 2)); }, {}},
    {"TypeCopyThisBandToAllBands",
     nullptr,
     [](G& t) { t.Choose({"Copy this Band to all Bands"}, G::At(2, 2), kR); },
     // Band 2 of "Flat" (peak, 500 Hz, 2 octaves, 0 dB): the other bands' types, frequencies and
     // widths where they differ (bands 1 and 3 have 2 octaves already); switches and gains are
     // the same already.
     {2, 44, 3, 10, 24, 31, 38, 45, 4, 32, 39, 46}},
    // Frequency and width texts.
    {"FrequencyDrag",
     nullptr,
     [](G& t) { t.Drag(G::At(2, 3), CPoint(G::At(2, 3).h, G::At(2, 3).v - 20)); },
     {17}},
    {"FrequencyClick", nullptr, [](G& t) { t.Frame().click(G::At(2, 3)); }, {}},
    {"FrequencyDoubleClickTyped", nullptr, [](G& t) { t.DoubleClickTyping(G::At(2, 3), "2000"); }, {17}},
    {"FrequencyTypedUnchanged", nullptr, [](G& t) { t.DoubleClickTyping(G::At(2, 3), "500"); }, {}},
    {"FrequencyEntryCancelled",
     nullptr,
     [](G& t) {
         t.Frame().valueEntries().answer(0, "");
         t.Frame().click(G::At(2, 3));
         t.Frame().advanceClock(100);
         t.Frame().click(G::At(2, 3));
     },
     {}},
    {"FrequencyWheelIsNotTaken", nullptr, [](G& t) { t.Frame().wheel(G::At(2, 3), 1.0f); }, {}},
    {"FrequencyCopyValueToAllBands",
     nullptr,
     [](G& t) { t.Choose({"Copy Value to all Bands"}, G::At(2, 3), kR); },
     {3, 10, 24, 31, 38, 45}},
    {"WidthShiftCtrlReset", nullptr, [](G& t) { t.Frame().click(G::At(2, 4), kL | kShift | kCtrl); }, {18}},
    {"WidthResetAlreadyThere",
     [](G& t) { t.HostSets(18, 1.0f); },
     [](G& t) { t.Frame().click(G::At(2, 4), kL | kShift | kCtrl); },
     {}},
    // Gain sliders (band 2: 19 left, 20 right).
    {"GainDragMovesTheLinkedTwin",
     nullptr,
     [](G& t) { t.Drag(G::At(2, 5), CPoint(G::At(2, 5).h, G::At(2, 5).v - 20)); },
     {19, 20}},
    {"GainDragWithLinkOff",
     [](G& t) { t.SetLink(false); },
     [](G& t) { t.Drag(G::At(2, 5), CPoint(G::At(2, 5).h, G::At(2, 5).v - 20)); },
     {19}},
    {"GainCtrlDragInvertsTheLink",
     nullptr,
     [](G& t) { t.Drag(G::At(2, 6), CPoint(G::At(2, 6).h, G::At(2, 6).v + 20), kL | kCtrl); },
     {20}},
    {"GainAltDragIsFineAndInvertsTheLink",
     nullptr,
     [](G& t) { t.Drag(G::At(2, 5), CPoint(G::At(2, 5).h, G::At(2, 5).v - 20), kL | kAlt); },
     {19}},
    {"GainClickOnTheHandle", nullptr, [](G& t) { t.Frame().click(G::At(2, 5)); }, {}},
    {"GainClickBesideTheHandleBringsItThere",
     nullptr,
     [](G& t) { t.Frame().click(CPoint(G::At(2, 5).h, 196 + 36 + 68 - 4)); },
     {19, 20}},
    {"GainShiftCtrlResetWithLinkOn",
     [](G& t) { t.HostSets(19, 6.0f), t.HostSets(20, -3.0f); },
     [](G& t) { t.Frame().click(G::At(2, 5), kL | kShift | kCtrl); },
     {19, 20}},
    {"GainShiftCtrlResetOneSideOnly",
     [](G& t) { t.HostSets(20, -3.0f); },
     [](G& t) { t.Frame().click(G::At(2, 5), kL | kShift | kCtrl); },
     {20}},
    {"GainDoubleClickTypedWithLinkOn",
     nullptr,
     [](G& t) { t.DoubleClickTyping(G::At(2, 5), "6"); },
     {19, 20}},
    {"GainWheel", nullptr, [](G& t) { t.Frame().wheel(G::At(2, 5), 1.0f); }, {19, 20}},
    {"GainCopyValueToAllBands",
     [](G& t) { t.HostSets(19, 6.0f), t.HostSets(20, -3.0f); },
     [](G& t) { t.Choose({"Copy Value to all Bands"}, G::At(2, 5), kR); },
     {5, 6, 12, 13, 26, 27, 33, 34, 40, 41, 47, 48}},
    {"GainCopyValueToOneBand",
     [](G& t) { t.HostSets(19, 6.0f); },
     [](G& t) {
         t.Choose({"Copy Value to Control of Band...", "5"}, G::At(2, 5), kR);
     },
     {33}},
    {"GainMenuDismissed", nullptr, [](G& t) { t.Frame().click(G::At(2, 5), kR); }, {}},
    // Level faders: In Left with In Right coupled to it, Shift frees the pair.
    {"LevelDragCoupled", nullptr, [](G& t) { t.Drag(CPoint(100, 118), CPoint(80, 118)); }, {49, 50}},
    {"LevelShiftDragFree",
     nullptr,
     [](G& t) { t.Drag(CPoint(100, 118), CPoint(80, 118), kL | kShift); },
     {49, 58}},
    {"LevelRightHandleDragCoupled",
     nullptr,
     [](G& t) { t.Drag(CPoint(100, 135), CPoint(80, 135)); },
     {49, 50}},
    {"LevelAltDragIsFine",
     nullptr,
     [](G& t) { t.Drag(CPoint(100, 191), CPoint(60, 191), kL | kAlt); },
     {51, 52}},
    {"LevelClick", nullptr, [](G& t) { t.Frame().click(CPoint(100, 118)); }, {}},
    {"LevelRightClick", nullptr, [](G& t) { t.Frame().click(CPoint(100, 118), kR); }, {}},
    {"LevelDoubleClickTyped", nullptr, [](G& t) { t.DoubleClickTyping(CPoint(100, 118), "-6"); }, {49, 50}},
    {"LevelShiftCtrlReset",
     [](G& t) { t.HostSets(51, -20.0f), t.HostSets(52, -20.0f); },
     [](G& t) { t.Frame().click(CPoint(100, 191), kL | kShift | kCtrl); },
     {51, 52}},
    // Joystick (loudness 55, treble 56) and its switch.
    {"JoystickDrag", nullptr, [](G& t) { t.Drag(CPoint(514, 52), CPoint(530, 40)); }, {55, 56}},
    {"JoystickClick", nullptr, [](G& t) { t.Frame().click(CPoint(514, 52)); }, {}},
    {"JoystickShiftCtrlReset",
     [](G& t) { t.HostSets(55, 3.0f); },
     [](G& t) { t.Frame().click(CPoint(514, 52), kL | kShift | kCtrl); },
     {55}},
    {"JoystickSwitch", nullptr, [](G& t) { t.Frame().click(CPoint(557 + 8, 43 + 6)); }, {54}},
    {"SoftSatSwitch", nullptr, [](G& t) { t.Frame().click(CPoint(29 + 10, 258 + 6)); }, {53}},
    {"LinkSwitch", nullptr, [](G& t) { t.Frame().click(CPoint(383 + 10, 321 + 6)); }, {57}},
    // Compare memories: storing sends nothing, recalling sends what differs from the memory.
    {"CompareStore",
     nullptr,
     [](G& t) {
         t.Frame().click(CPoint(179 + 10, 313 + 6));
         t.Frame().click(CPoint(89 + 10, 313 + 6));
     },
     {}},
    {"CompareRecall",
     [](G& t) {
         t.Frame().click(CPoint(179 + 10, 313 + 6));
         t.Frame().click(CPoint(89 + 10, 313 + 6));
         t.Editor().idle();  // a momentary button acts on the release its update sees
         t.HostSets(19, 6.0f);
         t.HostSets(53, 0.0f);
     },
     [](G& t) { t.Frame().click(CPoint(89 + 10, 313 + 6)); },
     {19, 53}},
    // Menus of private parameters and the preset menu send the host nothing.
    {"MeterMenuResetPeakHold", nullptr, [](G& t) { t.Choose({"Reset Peak Hold"}, CPoint(100, 60)); }, {}},
    {"PresetMenuDismissed", nullptr, [](G& t) { t.Frame().click(CPoint(29 + 20, 313 + 16)); }, {}},
    // The window closing in the middle of a drag ends the gestures it began.
    {"CloseMidDrag",
     nullptr,
     [](G& t) {
         const CPoint at = G::At(2, 5);
         t.Frame().hold(at);
         t.Frame().moveHeld(CPoint(at.h, at.v - 10));
         t.Frame().moveHeld(CPoint(at.h, at.v - 20));
         t.CloseEditor();
     },
     {19, 20}},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryControl, GestureTable, ::testing::ValuesIn(kGestureRows),
                         [](const ::testing::TestParamInfo<GestureRow>& row) {
                             return std::string(row.param.name);
                         });
