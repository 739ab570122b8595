// What the host hears from the editor: every control kind under every action that reaches it,
// each action checked as a host records automation (one well-formed gesture per parameter it
// changes, nothing for a value that stays, nothing without a user action).
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <map>
#include <set>
#include <sstream>

#include "EditorFixture.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CMultiHandleFader.h"
#include "reverb/controls/CSliderEx.h"
#include "reverb/controls/CTextFields.h"
#include "reverb/editor/CParameterEdit.h"
#include "tools/testsupport/GestureChecker.h"

using namespace Kelmora;
using namespace Kelmora::GUI;
using Naldor_Reverb::CParameterEdit;

namespace editortest {
namespace {

CPoint Centre(const CRect& r) {
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Starts each test with an open, idled editor and an empty log. The helpers turn parameter tags
// into points to click and keep the values that an action is measured against.
class Gestures : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open();
        Idle(2);
        ClearHostCalls();
    }

    // The control, with its page shown and everything drawn (a control's undrawn value is no change).
    CControl* Shown(long tag) {
        CControl* control = Control(tag);
        // The control's parent page decides which page is needed. Where that differs from the
        // current view mode, the page button's change is passed straight to the editor, without a
        // mouse click.
        const bool onOptions = editor->GetOptionsPage()->isChild(control);
        if (onOptions != (editor->GetViewMode() == 1))
            editor->valueChanged(
                nullptr, Control(onOptions ? Naldor_Reverb::kOptionsPageTag : Naldor_Reverb::kMainPageTag));
        // The colour is dropped; the read is there to get the page drawn.
        host->pixel(0, 0);
        // Whatever was sent before this point no longer counts, so the drag rows take their point
        // from Shown first and act afterwards.
        ClearHostCalls();
        return control;
    }
    // The handle moves with the value, so its point has to be taken after the last change to the
    // parameter. The tag must belong to a CHorizontalSliderEx, as the cast is unchecked.
    CPoint HandleOf(long tag) {
        auto* slider = static_cast<CHorizontalSliderEx*>(Shown(tag));
        return Centre(slider->GetHandleRect());
    }
    // Both cut markers live in one fader control, so the parameter's tag selects a handle inside
    // it and not a control of the editor.
    CPoint CutMarker(int32_t tag) {
        auto* fader = static_cast<CMultiHandleFader*>(Shown(Naldor_Reverb::kCutFaderTag));
        return Centre(fader->GetHandleByTag(tag)->GetHandleRect());
    }
    CPoint CrossoverThumb(int which) {
        auto* slider = static_cast<CHorizontalRangeSliderEx*>(Shown(Naldor_Reverb::kCrossoverSliderTag));
        CRect a, b;
        slider->GetThumbRects(a, b);
        const CRect& r = slider->getViewSize();
        const CRect& thumb = which == 0 ? a : b;
        // The thumb rectangles count x from the control's left edge, so r.left is added to get a
        // point in the frame. The height is the middle of the control, whichever thumb is meant.
        return CPoint(r.left + (thumb.left + thumb.right) / 2, r.top + r.height() / 2);
    }
    // A point of the frequency display: x at this fraction between the two crossover lines,
    // y in the middle, away from every line.
    CPoint BandPoint(float between) {
        auto* d = static_cast<CFreqDisplay*>(Shown(Naldor_Reverb::kFrequencyDisplayTag));
        const CRect& r = d->getViewSize();
        const float lo = d->GetTagValue(kCrossLoMid), hi = d->GetTagValue(kCrossMidHi);
        // The crossover values are fractions of the display's width. With lines at 0.2 and 0.6, a
        // `between` of 0.5 gives 0.2 + 0.5 * 0.4 = 0.4 of the width.
        return CPoint(r.left + CCoord((lo + between * (hi - lo)) * float(r.width())), r.top + r.height() / 2);
    }
    // The host's record starts here: what came before (the test's own setting up) is not the action's.
    void Rebase() {
        // The order matters: the idle lets the editor take up changes made by the test's setup,
        // then the values are saved, and the log is emptied last so that nothing from the idle
        // remains in it.
        Idle();
        before.clear();
        for (int index = 0; index < kHostParameterCount; ++index) before[index] = effect->getParameter(index);
        ClearHostCalls();
    }
    CParameterEdit* Popup() { return editor->GetParameterEdit(); }
    // The value window has a frame of its own. Clicks, menus and text fields in it go through this
    // host, in the window's own coordinates.
    headless::HeadlessFrame* PopupHost() { return headless::HeadlessFrame::of(*Popup()->getFrame()); }
    // Opens the value window for the parameter, clicks into its field and types.
    void TypeIntoValueWindow(int index, const std::string& text) {
        // Leaves the text typed but not yet committed, so that each row can choose its own way of
        // leaving the field.
        Popup()->OpenForParameter(index);
        CControl* field = Popup()->GetControl(CParameterEdit::kValueFieldTag);
        PopupHost()->click(Centre(field->getViewSize()));
        ASSERT_NE(PopupHost()->activeTextEdit(), nullptr);
        PopupHost()->activeTextEdit()->type(text);
    }

    // Filled by Rebase and handed to ActionFaults, which compares the first automated value of a
    // parameter with it.
    std::map<int, float> before;  // the host parameters before the action
};

// One action on the editor and what the host must hear from it.
struct Row {
    const char* name;
    // Runs after the row's fresh editor is open. It captures the fixture, not the editor, and so
    // reaches the current one through the members.
    std::function<void()> act;
    std::set<int> changed;            // the parameters whose gesture the host hears, nothing else
    // Stays empty where a row does not pin down the resulting value; the entries given are
    // compared within 0.001.
    std::map<int, float> plain = {};  // plain values after the action, from the parameters' scales
};

// A record's faults beyond GestureFaults: a parameter begun more than once, a gesture with no
// change in it, an automation not in `changed`, a first value equal to the value before.
std::string ActionFaults(const std::string& record, const std::set<int>& changed,
                         const std::map<int, float>& before) {
    // The faults are gathered as text and an empty string means none. With `changed` {3} and a
    // value before of 0.5, "b3 a3=0.250000 e3" gives no fault; with 0.25 before, it gives
    // "unchanged a3=0.250000; ".
    std::ostringstream faults;
    std::map<int, int> begins, automates;
    std::set<int> seen;
    std::istringstream in(record);
    for (std::string word; in >> word;) {
        // The number starts after the letter and atoi stops at the equals sign, so "a16=0.200000"
        // gives 16.
        const int index = std::atoi(word.c_str() + 1);
        if (word[0] == 'b') ++begins[index];
        if (word[0] != 'a') continue;
        const float value = std::strtof(word.c_str() + word.find('=') + 1, nullptr);
        if (!changed.count(index)) faults << "unexpected " << word << "; ";
        // Just the first value of each parameter is compared, since a longer drag may pass its
        // starting value again. The record has six decimals, a rounding of at most 0.0000005,
        // which the tolerance covers. The insert comes first in the condition so that the
        // parameter is noted as seen in either case.
        if (seen.insert(index).second && before.count(index) && std::fabs(value - before.at(index)) < 1e-6f)
            faults << "unchanged " << word << "; ";
        ++automates[index];
    }
    for (const auto& [index, n] : begins) {
        if (n > 1) faults << n << " gestures of " << index << "; ";
        // Looking up a parameter that was never automated creates a zero count, which is how a
        // begin and end with nothing between them shows up.
        if (automates[index] == 0) faults << "empty gesture of " << index << "; ";
    }
    // The reverse check: a parameter the row expects but the host never heard.
    for (int index : changed)
        if (!seen.count(index)) faults << "no change of " << index << "; ";
    return faults.str();
}

// The rows are built once, but each action runs on an effect and editor of its own, so no row
// depends on values left by another.
TEST_F(Gestures, EveryControlKindUnderEveryAction) {
    const CPoint blank(6, 458);  // a bare spot of the main page
    const Row rows[] = {
        // Knobs (CKnobEx: Modulation; film strip: Mid Ratio) and the Dry/Wet mute clicks.
        {"knob click", [this] { host->click(Centre(Shown(kModulation)->getViewSize())); }, {}},
        {"knob drag",
         [this] {
             const CPoint c = Centre(Shown(kModulation)->getViewSize());
             host->drag(c, c + CPoint(0, -30));
         },
         {kModulation}},
        {"knob shift drag",
         [this] {
             const CPoint c = Centre(Shown(kModulation)->getViewSize());
             host->drag(c, c + CPoint(0, -30), kLButton | kShift);
         },
         {kModulation}},
        {"knob shift click",
         [this] { host->click(Centre(Shown(kModulation)->getViewSize()), kLButton | kShift); },
         {}},
        {"knob ctrl click",
         [this] {
             // Moves the level away first, so that the reset by Ctrl-click has a change to send.
             // Rebase then makes 0.2 the value before and drops the preparation from the log.
             effect->setParameter(kWetLevel, 0.2f);
             const CPoint c = Centre(Shown(kWetLevel)->getViewSize());
             Rebase();
             host->click(c, kLButton | kControl);
         },
         {kWetLevel}},
        {"knob double click",
         [this] {
             // The fake clock does not advance between the two clicks, so they count as a double
             // click. It opens the value window and must not begin a gesture.
             const CPoint c = Centre(Shown(kModulation)->getViewSize());
             host->click(c);
             host->click(c);
             EXPECT_TRUE(Popup()->IsVisible());
         },
         {}},
        {"knob right click",
         [this] {
             // Opening the value window on a parameter is no edit of it, so the host hears
             // nothing.
             host->click(Centre(Shown(kEchoSize)->getViewSize()), kRButton);
             EXPECT_EQ(Popup()->GetParameterIndex(), kEchoSize);
         },
         {}},
        {"knob wheel", [this] { host->wheel(Centre(Shown(kEchoInt)->getViewSize()), 1.0f); }, {kEchoInt}},
        {"dry alt click mutes",
         [this] { host->click(Centre(Shown(kDryLevel)->getViewSize()), kLButton | kAlt); },
         {kDryLevelEnable},
         {{kDryLevelEnable, 0.0f}}},
        {"wet alt click mutes",
         [this] { host->click(Centre(Shown(kWetLevel)->getViewSize()), kLButton | kAlt); },
         {kWetLevelEnable},
         {{kWetLevelEnable, 0.0f}}},
        {"film strip knob drag",
         [this] {
             const CPoint c = Centre(Shown(kMidRatio)->getViewSize());
             host->drag(c, c + CPoint(0, -20));
         },
         {kMidRatio}},
        {"film strip knob click", [this] { host->click(Centre(Shown(kMidRatio)->getViewSize())); }, {}},
        // Sliders: the handle clicked, double-clicked, dragged, reset, wheeled.
        {"slider click on handle", [this] { host->click(HandleOf(kDensity)); }, {}},
        {"slider click on handles between pixel steps",
         [this] {
             // A handle is drawn at a whole pixel while the value may lie between two. A click
             // that took its value from the pixel would shift the parameter slightly, and the host
             // would hear a change nobody made.
             for (long tag :
                  {kDecay, kSpread, kRoomSize, kDiffusion, kDensity, kAttack, kPredelay, kRoomWidth}) {
                 const CPoint at = HandleOf(tag);
                 // A second passes on the fake clock before each click, so that two in a row are
                 // not taken for a double click.
                 host->advanceClock(1000);
                 host->click(at);
             }
         },
         {}},
        {"slider double click",
         [this] {
             const CPoint at = HandleOf(kDensity);
             host->click(at);
             host->click(at);
             EXPECT_TRUE(Popup()->IsVisible());
         },
         {}},
        {"slider drag",
         [this] {
             const CPoint at = HandleOf(kDiffusion);
             host->drag(at, at + CPoint(-20, 0));
         },
         {kDiffusion}},
        {"slider shift drag",
         [this] {
             const CPoint at = HandleOf(kRoomSize);
             host->drag(at, at + CPoint(40, 0), kLButton | kShift);
         },
         {kRoomSize}},
        {"slider ctrl click",
         [this] {
             effect->setParameter(kDecay, 0.9f);
             // The slider has to take up 0.9 before HandleOf reads where its handle lies. The knob
             // row needs no such idle, as a knob is clicked at its centre whatever its value.
             Idle();
             const CPoint at = HandleOf(kDecay);
             Rebase();
             host->click(at, kLButton | kControl);
         },
         {kDecay}},
        {"slider wheel", [this] { host->wheel(HandleOf(kSpread), -1.0f); }, {kSpread}},
        // Several parameters in one control: only what moves.
        {"crossover thumb click", [this] { host->click(CrossoverThumb(0)); }, {}},
        {"crossover thumb drag",
         [this] {
             // The slider holds two crossover values; dragging the first thumb must leave the
             // second one unreported.
             const CPoint at = CrossoverThumb(0);
             host->drag(at, at + CPoint(-10, 0));
         },
         {kCrossLoMid}},
        {"lo cut marker click", [this] { host->click(CutMarker(kLoCut)); }, {}},
        {"lo cut marker drag",
         [this] {
             // The fader also carries the high cut, which must stay silent while this marker
             // moves.
             const CPoint at = CutMarker(kLoCut);
             host->drag(at, at + CPoint(50, 0));
         },
         {kLoCut}},
        {"hi cut marker drag",
         [this] {
             const CPoint at = CutMarker(kHiCut);
             host->drag(at, at + CPoint(-30, 0));
         },
         {kHiCut}},
        {"frequency display click", [this] { host->click(BandPoint(0.5f)); }, {}},
        {"frequency display band drag",
         [this] {
             // A vertical drag between the two crossover lines sets the ratio of the middle band
             // and must not move the lines themselves.
             const CPoint at = BandPoint(0.5f);
             host->drag(at, at + CPoint(0, -15));
         },
         {kMidRatio}},
        {"reverb display click",
         [this] { host->click(Centre(Shown(Naldor_Reverb::kReverbDisplayTag)->getViewSize())); },
         {}},
        {"reverb display drag",
         [this] {
             const CPoint c = Centre(Shown(Naldor_Reverb::kReverbDisplayTag)->getViewSize());
             host->drag(c, c + CPoint(0, -12));
         },
         {kDecay}},
        {"reverb display wheel (the wheel steps knobs and sliders only)",
         [this] { host->wheel(Centre(Shown(Naldor_Reverb::kReverbDisplayTag)->getViewSize()), 1.0f); },
         {}},
        // Buttons, arrows and menus.
        {"quality button", [this] { host->click(Centre(Shown(kQuality)->getViewSize())); }, {kQuality}},
        {"room type next arrow",
         [this] { host->click(Centre(Shown(Naldor_Reverb::kRoomTypeNextTag)->getViewSize())); },
         {kRevType}},
        {"room type menu",
         [this] {
             CControl* menu = Shown(kRevType);
             auto* m = static_cast<COptionMenu*>(menu);
             char third[256] = {};
             // The entry's text is looked up by index and the choice is prepared before the click
             // that opens the menu. Index 3 is also the plain value expected afterwards, 3.0.
             m->getEntry(3, third);
             host->menus().choose({third});
             host->click(Centre(menu->getViewSize()));
         },
         {kRevType},
         {{kRevType, 3.0f}}},
        {"page buttons and program arrows",
         [this] {
             host->click(Centre(Shown(Naldor_Reverb::kOptionsPageTag)->getViewSize()));
             host->click(Centre(Shown(Naldor_Reverb::kMainPageTag)->getViewSize()));
         },
         {}},
        // The value window: every way of leaving its field commits; Escape cancels.
        {"value window return",
         [this] {
             TypeIntoValueWindow(kModulation, "30");
             PopupHost()->activeTextEdit()->pressReturn();
         },
         {kModulation},
         {{kModulation, 30.0f}}},
        {"value window escape",
         [this] {
             // The typed 30 is dropped, so neither a gesture nor a value may reach the host.
             TypeIntoValueWindow(kModulation, "30");
             PopupHost()->activeTextEdit()->pressEscape();
         },
         {}},
        {"value window then a click on the editor",
         [this, blank] {
             TypeIntoValueWindow(kEchoInt, "40");
             // The click goes to the main frame and not to the value window's, so the field is
             // left from outside its own window.
             host->click(blank);
         },
         {kEchoInt},
         {{kEchoInt, 40.0f}}},
        {"value window then a right click elsewhere",
         [this] {
             TypeIntoValueWindow(kEchoInt, "40");
             // One click does two things: it commits 40 to the parameter being edited and turns
             // the window to Modulation. The row expects a gesture of the first alone, so the text
             // must not land on the newly shown parameter.
             host->click(Centre(Control(kModulation)->getViewSize()), kRButton);
             EXPECT_EQ(Popup()->GetParameterIndex(), kModulation);
         },
         {kEchoInt},
         {{kEchoInt, 40.0f}}},
        {"value window then a click elsewhere in it",
         [this] {
             TypeIntoValueWindow(kModulation, "30");
             // A point in the value window's own coordinates, near its top left corner and away
             // from the field.
             PopupHost()->click(CPoint(3, 3));
         },
         {kModulation},
         {{kModulation, 30.0f}}},
        {"value window then its close box",
         [this] {
             TypeIntoValueWindow(kModulation, "30");
             headless::HeadlessPopupWindow::of(Popup()->GetWindow())->clickCloseBox();
         },
         {kModulation},
         {{kModulation, 30.0f}}},
        {"value window then the editor closes",
         [this] {
             TypeIntoValueWindow(kModulation, "30");
             // Closing has to commit the open field. The checks that follow read the log and the
             // effect, which outlives its editor, and the next TearDown calls close a second time.
             editor->close();
         },
         {kModulation},
         {{kModulation, 30.0f}}},
        {"value window then another parameter from its menu",
         [this] {
             TypeIntoValueWindow(kModulation, "30");
             auto* menu = static_cast<COptionMenu*>(Popup()->GetControl(CParameterEdit::kParameterMenuTag));
             char entry[256] = {};
             // Parameters after Rev Type sit one entry lower than their index: Decay, parameter 3,
             // would be entry 2.
             menu->getEntry(kEchoInt - 1, entry);  // the menu leaves Rev Type out
             PopupHost()->menus().choose({entry});
             PopupHost()->click(Centre(menu->getViewSize()));
             // The window now shows the chosen parameter, while the 30 typed earlier must have
             // gone to Modulation.
             EXPECT_EQ(Popup()->GetParameterIndex(), kEchoInt);
         },
         {kModulation},
         {{kModulation, 30.0f}}},
        {"value window maximum button",
         [this] {
             // The button sets the value without any typing, and the change still needs a begin
             // and an end around it.
             Popup()->OpenForParameter(kEchoSize);
             PopupHost()->click(Centre(Popup()->GetControl(CParameterEdit::kMaximumTag)->getViewSize()));
         },
         {kEchoSize}},
        {"value window unchanged text",
         [this] {
             // The field is opened and confirmed without typing. Committing the text it already
             // shows must not count as a change, even though that text may be a rounded form of
             // the value.
             Popup()->OpenForParameter(kModulation);
             PopupHost()->click(Centre(Popup()->GetControl(CParameterEdit::kValueFieldTag)->getViewSize()));
             PopupHost()->activeTextEdit()->pressReturn();
         },
         {}},
        // The program name: text, not a parameter.
        {"program name entry",
         [this] {
             CControl* name = Shown(Naldor_Reverb::kPresetNameTag);
             host->click(Centre(name->getViewSize()));
             host->click(Centre(name->getViewSize()));
             if (auto* field = host->activeTextEdit()) {
                 field->type("Hall B");
                 field->pressReturn();
             }
         },
         {}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The test framework has already run SetUp, and each row leaves an effect behind, so the
        // old one goes first. The last row's is taken down by the framework.
        TearDown();
        EditorTest::SetUp();
        Open();
        Idle(2);
        // Comes after opening and idling, so that the saved values and the empty log both describe
        // the moment just before the action.
        Rebase();
        row.act();
        const std::string record = EditRecord();
        // Checks that the record is well formed first; ActionFaults then judges whether the
        // gestures are the ones this action should send.
        EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
        EXPECT_EQ(ActionFaults(record, row.changed, before), "") << record;
        for (const auto& [index, plain] : row.plain) EXPECT_NEAR(Plain(index), plain, 1e-3f) << index;
        // Every change the user made reached the host: its last word is the effect's value.
        for (int index : row.changed) {
            const std::string mine = testsupport::OnlyIndexes(record, {index});
            const size_t last = mine.rfind('=');
            // A missing change has already been reported by ActionFaults, and there is no value to
            // compare here.
            if (last == std::string::npos) continue;
            // The last value sent must be the one the effect holds, or a host playing the
            // automation back would end somewhere else.
            EXPECT_NEAR(std::strtof(mine.c_str() + last + 1, nullptr), effect->getParameter(index), 1e-6f)
                << index;
        }
    }
}

TEST_F(Gestures, NothingWithoutAUserAction) {
    // Opening (done in SetUp), idling and the host's own changes send nothing.
    TearDown();
    // The log is emptied before Open and not again after it, so anything sent by opening the
    // editor would show in the final record.
    EditorTest::SetUp();
    Open();
    Tick(5);
    // Set on the effect directly, as a host does. The editor follows in the ticks below and must
    // not send the values back as edits.
    effect->setParameter(kDecay, 0.3f);
    effect->setParameter(kLoCut, 0.6f);
    effect->setProgram(2);
    Tick(5);
    // Changes a parameter from a thread other than the one that idles the editor. The join ends
    // that call before the ticks begin, so they are certain to come after the change.
    std::thread([this] { effect->setParameter(kRoomSize, 0.1f); }).join();
    Tick(5);
    EXPECT_EQ(EditRecord(), "");
}

}  // namespace
}  // namespace editortest
