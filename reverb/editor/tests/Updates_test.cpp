// Parameter-to-control updates: what a change the effect applies does to the open editor.
#include <cmath>
#include <limits>

#include <boost/filesystem/operations.hpp>

#include "EditorFixture.h"
#include "PresetTestSupport.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CInfoDisplay.h"
#include "reverb/controls/CMultiHandleFader.h"
#include "reverb/controls/CSliderEx.h"
#include "reverb/controls/CTextFields.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;
using namespace Kelmora::GUI;

namespace editortest {
namespace {

// Changes parameters, names and programs on the effect or directly on the editor, then reads back
// what the controls, the preset path, the lock and the modified flag show. A change made on the
// test's own thread while the editor is open shows at once, while one from another thread, or one
// made while the editor was closed, is checked after idling. The tests share the fixture's effect,
// editor and headless host, and Open comes before a control is looked up. Text fields are read by
// casting to CTextEdit, so only such controls may be passed to that helper.
std::string Text(CControl* control) {
    char text[256] = {};
    static_cast<CTextEdit*>(control)->getText(text);
    return text;
}

// The rename happens before Open, so the editor catches up on opening and idling: the path goes,
// yet the program does not count as modified. The same rename with the editor open does mark it
// modified.
TEST_F(EditorTest, ProgramReplacedWhileClosedForgetsTheFileAndRereadsTheLock) {
    effect->SetParameterValue(kIsLocked, 1.0f);
    editor->SetCurrentPresetPath("/keep.fxp");
    effect->SetPresetName("Renamed while closed");
    Open();
    Idle(2);
    EXPECT_TRUE(editor->IsPresetProtected());
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_EQ(static_cast<CTextEdit2*>(Control(154))->GetText(), "Renamed while closed");
}

// Writes the current program, named `name`, into a preset file.
void SaveProgram(Naldor_vst& effect, const std::string& path, const std::string& name) {
    // This renames the live program too, so the effect keeps the name after saving.
    effect.SetPresetName(name);
    boost::filesystem::path file(path);
    // The command receives the address of the path object and returns nonzero on success. A failed
    // assertion leaves only this helper, and the calling test carries on.
    ASSERT_NE(effect.EditorCommand(kCommandSavePreset, &file, sizeof(void*)), 0);
}

// Clicks the middle of the button through the host frame, so the press takes the mouse route of a
// real click instead of a direct valueChanged call.
void ClickQuickSave(headless::HeadlessFrame& host, CControl* button) {
    const CRect& r = button->getViewSize();
    host.click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// Opening builds the controls from the current program; when the engine is built on demand in
// the process, its pushed parameters must not count as the user's change.
TEST_F(EditorTest, OpeningAndIdlingLeavesTheProgramUnmodifiedAndKeepsItsFile) {
    // Guards the premise: with an engine already present, opening would not exercise building one
    // on demand.
    ASSERT_FALSE(effect->HasEngine());
    editor->SetCurrentPresetPath("/p/Hall.fxp");  // as the effect's own autoload sets it
    Open();
    Idle(3);
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_EQ(editor->GetCurrentPresetPath(), "/p/Hall.fxp");
    EXPECT_FALSE(Control(158)->getMouseEnabled());
    EXPECT_EQ(Control(158)->getBackground()->getResourceID(), 10117);
}

TEST_F(EditorTest, AfterAnAutoloadOpeningKeepsTheFileAndQuickSaveWritesIt) {
    testsupport::TempFolder temp{"kelmora-autoload"};
    const std::string autoload = temp.file("autoload.fxp");
    SaveProgram(*effect, autoload, "Auto");
    // The user folder has to be stored before the new effect is made, because the autoload happens
    // during its construction.
    presettest::SetPathPreference(Kelmora::Persistence::kUserPath, temp.path().string());
    effect = std::make_unique<Naldor_vst>(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    // Replacing the effect destroys the old one, so the editor pointer must be fetched again
    // before use.
    editor = static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(effect->getEditor()));
    presettest::SetPathPreference(Kelmora::Persistence::kUserPath, "not set");

    Open();
    Idle(3);
    EXPECT_EQ(Preset()->GetName(), "Auto");
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_EQ(editor->GetCurrentPresetPath(), autoload);
    EXPECT_EQ(Control(158)->getBackground()->getResourceID(), 10117);
    effect->setParameterAutomated(kDecay, 0.75f);
    // With the file deleted, its existence at the end can only come from Quick Save writing it
    // again.
    boost::filesystem::remove(autoload);
    ClickQuickSave(*host, Control(158));
    EXPECT_TRUE(host->files().requests().empty());
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_TRUE(boost::filesystem::exists(autoload));
}

TEST_F(EditorTest, HostProgramSwitchWhileClosedThenQuickSaveAsksForAFile) {
    testsupport::TempFolder temp{"kelmora-switch"};
    const std::string old = temp.file("Mine.fxp");
    SaveProgram(*effect, old, "Mine");
    Open();
    editor->SetCurrentPresetPath(old);
    editor->close();
    // The switch happens while no window is open, so the path of the old file must be dropped by
    // the time the editor has reopened and idled.
    effect->setProgram(3);
    const std::string switched = effect->GetPresetName();
    Open();
    Idle(2);
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
    effect->setParameterAutomated(kDecay, 0.75f);  // a knob move
    ClickQuickSave(*host, Control(158));
    EXPECT_EQ(host->files().requests().size(), 1u);
    std::vector<char> chunk;
    ASSERT_TRUE(fxp::ReadProgramFile(&chunk, old, nullptr));
    // The closing "<" makes the whole name match, so a name such as "Mine 2" would fail. The old
    // file must still hold its own program.
    EXPECT_NE(std::string(chunk.begin(), chunk.end()).find("<PresetName>Mine<"), std::string::npos)
        << "switched to " << switched;
}

TEST_F(EditorTest, AnyChangeMarksThePresetModifiedAndLightsQuickSave) {
    Open();
    CControl* quickSave = Control(158);
    // The button starts disabled with picture 10117; the change must both enable it and swap in
    // 10116.
    EXPECT_FALSE(quickSave->getMouseEnabled());
    EXPECT_EQ(quickSave->getBackground()->getResourceID(), 10117);
    editor->setParameter(30, 0.5f);  // no control of its own
    EXPECT_TRUE(editor->IsPresetModified());
    EXPECT_TRUE(quickSave->getMouseEnabled());
    EXPECT_EQ(quickSave->getBackground()->getResourceID(), 10116);
}

TEST_F(EditorTest, ProgramNameRefreshEmptiesThePresetPath) {
    // A path set before opening survives Open, so the empty path below is the work of the rename.
    editor->SetCurrentPresetPath("/p/Hall.fxp");
    Open();
    effect->SetPresetName("Hall 2");
    EXPECT_EQ(static_cast<CTextEdit2*>(Control(154))->GetText(), "Hall 2");
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
    EXPECT_TRUE(editor->IsPresetModified());
}

TEST_F(EditorTest, EachParameterMovesItsControlsTextsAndDisplays) {
    Open();
    effect->setParameter(kRevType, ToNormalized(kRevType, 3.0f));
    EXPECT_FLOAT_EQ(Control(kRevType)->getValue(), 3.0f);
    // Control 153 holds the type as a fraction of 9, so type 3 gives 3 / 9 = 0.333, while the
    // kRevType control holds the plain 3.
    EXPECT_NEAR(Control(153)->getValue(), 3.0f / 9.0f, 1e-6f);

    effect->setParameter(kQuality, 1.0f);
    EXPECT_FLOAT_EQ(Control(kQuality)->getValue(), 1.0f);
    editor->setParameter(long(kQuality), 0.5f);
    EXPECT_FLOAT_EQ(Control(kQuality)->getValue(), 0.0f);  // exactly 0.5 counts as off

    // ToNormalized turns 1.8 into the 0 to 1 value a host sends, and the label must lead back to
    // the plain number with its unit.
    effect->setParameter(kDecay, ToNormalized(kDecay, 1.8f));
    auto* decay = static_cast<CHorizontalLabelSlider*>(Control(kDecay));
    EXPECT_EQ(decay->GetLabel(), "1.800s");
    effect->setParameter(kRoomSize, ToNormalized(kRoomSize, 40.0f));
    EXPECT_EQ(static_cast<CHorizontalLabelSlider*>(Control(kRoomSize))->GetLabel(), "40.00mtr");

    effect->setParameter(kModulation, 0.3f);
    EXPECT_FLOAT_EQ(Control(kModulation)->getValue(), 0.3f);
    // The text field shows the value without its unit, hence the empty unit in the expected text.
    EXPECT_EQ(Text(Control(Naldor_Reverb::kModulationTextTag)),
              Preset()->GetDisplayTextWithUnit(kModulation, ""));

    effect->SetParameterValue(kBitDepth, 1.0f);
    EXPECT_EQ(Control(kBitDepth)->getBackground()->getResourceID(), 10120);
    effect->SetParameterValue(kBitDepth, 0.0f);
    EXPECT_EQ(Control(kBitDepth)->getBackground()->getResourceID(), 10119);
}

TEST_F(EditorTest, MutedDryShowsMutedTextAndPlateAndKeepsFollowingTheLevel) {
    Open();
    effect->setParameter(kDryLevelEnable, 0.0f);
    EXPECT_EQ(Text(Control(Naldor_Reverb::kDryTextTag)), "muted");
    EXPECT_EQ(Control(kDryLevel)->getBackground()->getResourceID(), 10124);
    // The level moves while muted: the control follows to 0.6 but the text stays "muted", and
    // unmuting then shows the new level.
    effect->setParameter(kDryLevel, 0.6f);
    EXPECT_FLOAT_EQ(Control(kDryLevel)->getValue(), 0.6f);
    EXPECT_EQ(Text(Control(Naldor_Reverb::kDryTextTag)), "muted");
    effect->setParameter(kDryLevelEnable, 1.0f);
    EXPECT_EQ(Text(Control(Naldor_Reverb::kDryTextTag)), Preset()->GetDisplayTextWithUnit(kDryLevel, ""));
    EXPECT_EQ(Control(kDryLevel)->getBackground()->getResourceID(), 10123);
    effect->setParameter(kWetLevelEnable, 0.0f);
    EXPECT_EQ(Control(kWetLevel)->getBackground()->getResourceID(), 10122);
}

TEST_F(EditorTest, LockFlagFollowsParameter41AndNotANumberCountsAsLocked) {
    Open();
    // NaN compares false with every number, so a plain "greater than" test would read it as
    // unlocked; this pins the locked outcome.
    editor->setParameter(long(kIsLocked), std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(editor->IsPresetProtected());
    editor->setParameter(long(kIsLocked), 0.0f);
    EXPECT_FALSE(editor->IsPresetProtected());
}

TEST_F(EditorTest, CrossoversUseTheDisplayScaleAndCutsTheEditorsScale) {
    Open();
    effect->setParameter(kCrossLoMid, ToNormalized(kCrossLoMid, 800.0f));
    auto* slider = static_cast<CHorizontalRangeSliderEx*>(Control(145));
    // The slider position is the plain frequency normalized again over the range of kCrossDisp1.
    // The next check shows that this differs from the parameter's own normalized value.
    EXPECT_NEAR(slider->GetTagValue(kCrossLoMid), ToNormalized(kCrossDisp1, Plain(kCrossLoMid)), 1e-6f);
    EXPECT_NE(slider->GetTagValue(kCrossLoMid), Normalized(kCrossLoMid));

    effect->setParameter(kLoCut, ToNormalized(kLoCut, 20.0f));
    auto* fader = static_cast<CMultiHandleFader*>(static_cast<CMultiControlEx*>(Control(148)));
    // The fader's scale runs from 15 to 20000 with a root curve: 20 gives (5 / 19985) to the power
    // 1 / 3.5, about 0.094, so low frequencies get more room than on a linear scale.
    EXPECT_NEAR(fader->GetTagValue(kLoCut), std::pow((20.0f - 15.0f) / 19985.0f, 1.0f / 3.5f), 1e-5f);
    effect->setParameter(kHiCut, 1.0f);
    EXPECT_NEAR(fader->GetTagValue(kHiCut), 1.0f, 1e-6f);
}

TEST_F(EditorTest, ChangesFromAnotherThreadWaitForIdle) {
    Open();
    const float before = Control(kDecay)->getValue();
    std::thread automation([&] { effect->setParameter(kDecay, 0.77f); });
    // Joining first means the change is complete, so an unmoved control shows that the update is
    // waiting and not that the thread was late.
    automation.join();
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), before);  // not touched off the GUI thread
    Idle();
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), 0.77f);
    EXPECT_TRUE(editor->IsPresetModified());
}

TEST_F(EditorTest, ProgramChangeFromAnotherThreadRenamesAtIdle) {
    editor->SetCurrentPresetPath("/p/x.fxp");
    Open();
    std::thread host([&] { effect->setProgram(3); });
    host.join();
    // Until the editor idles, it still reports the old program's path, even though the effect has
    // already switched.
    EXPECT_EQ(editor->GetCurrentPresetPath(), "/p/x.fxp");
    Idle();
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
    EXPECT_EQ(static_cast<CTextEdit2*>(Control(154))->GetText(), effect->GetPresetName());
}

}  // namespace
}  // namespace editortest
