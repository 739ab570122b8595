// Preferences: applied to the controls, stored, and shown by every other open editor.
#include "EditorFixture.h"
#include "PresetTestSupport.h"
#include "reverb/controls/CLabel.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;
using Kelmora::Persistence::CPreference;

namespace editortest {
namespace {

// Changes preferences through one editor, then checks that the change reached its controls, its
// own state and the preference store, and in one test a second open editor. The store is a single
// instance for the whole process, so a value written by one test is still there for the next
// unless teardown puts it back. Stored values are read through a helper that starts from -1, so a
// key the store leaves unwritten shows as -1 and not as a believable 0.
int Stored(int key) {
    int value = -1;
    CPreference::Instance()->Get(key, &value);
    return value;
}

class PreferencesTest : public EditorTest {
protected:
    // The store outlives the fixture, so the keys these tests change are put back here, before the
    // base class takes down the editor.
    void TearDown() override {
        presettest::SetIntPreference(Persistence::kMouseWheelEnable, 1);
        presettest::SetIntPreference(Persistence::kKnobMode, 2);
        presettest::SetIntPreference(Persistence::kLevelMeterEnable, 1);
        presettest::SetPathPreference(Persistence::kUserPath, "not set");
        EditorTest::TearDown();
    }
};

TEST_F(PreferencesTest, OneEditorStoresASettingAndAnotherOpenEditorShowsIt) {
    Open();
    Naldor_vst second(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    auto* other = static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(second.getEditor()));
    other->open(nullptr);
    // The other editor must show 1 first, or the 0 expected later would prove nothing.
    ASSERT_FLOAT_EQ(other->GetControl(176)->getValue(), 1.0f);

    // Setting the value does not notify the editor, so the test calls valueChanged itself, after
    // the control holds the new value.
    Control(176)->setValue(0.0f);
    editor->valueChanged(nullptr, Control(176));
    EXPECT_EQ(Stored(Persistence::kMouseWheelEnable), 0);
    EXPECT_FLOAT_EQ(other->GetControl(176)->getValue(), 0.0f);
    EXPECT_FALSE(static_cast<Naldor_Reverb::NaldorEditor::Frame*>(other->getFrame())->IsWheelEnabled());
    EXPECT_FALSE(Kelmora::CMouseWheel::IsEnabled());
    other->close();
}

// Each button sets its own value to 1 and stops taking the mouse, so a second click cannot switch
// it off; the other goes to 0 and can be clicked again. Tag 178 stores 0 (circular) and tag 179
// stores 2 (linear).
TEST_F(PreferencesTest, KnobModeButtonsActAsRadioButtons) {
    Open();
    editor->valueChanged(nullptr, Control(178));
    EXPECT_EQ(Stored(Persistence::kKnobMode), 0);
    EXPECT_FLOAT_EQ(Control(178)->getValue(), 1.0f);
    EXPECT_FALSE(Control(178)->getMouseEnabled());
    EXPECT_FLOAT_EQ(Control(179)->getValue(), 0.0f);
    EXPECT_TRUE(Control(179)->getMouseEnabled());
    EXPECT_EQ(editor->getKnobMode(), kCircularMode);
    editor->valueChanged(nullptr, Control(179));
    EXPECT_EQ(Stored(Persistence::kKnobMode), 2);
    EXPECT_FALSE(Control(179)->getMouseEnabled());
    EXPECT_EQ(editor->getKnobMode(), kLinearMode);
}

TEST_F(PreferencesTest, MetersSwitchClearsBothMeters) {
    Open();
    // Both meters start above zero, so the zeros below come from switching the meters off.
    Control(156)->setValue(0.8f);
    Control(155)->setValue(0.7f);
    Control(177)->setValue(0.0f);
    editor->valueChanged(nullptr, Control(177));
    EXPECT_FALSE(editor->GetMetersEnabled());
    EXPECT_FLOAT_EQ(Control(156)->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(Control(155)->getValue(), 0.0f);
    EXPECT_EQ(Stored(Persistence::kLevelMeterEnable), 0);
}

TEST_F(PreferencesTest, ClosedEditorStoresNothing) {
    const int value = 0;
    editor->ApplyPreference(Persistence::kFlipShift, &value, true);
    EXPECT_EQ(Stored(Persistence::kFlipShift), 0);
    // Only this second call can reveal a write: the stored value is already 0, so a stored 1 would
    // stand out.
    const int on = 1;
    editor->ApplyPreference(Persistence::kFlipShift, &on, true);
    EXPECT_EQ(Stored(Persistence::kFlipShift), 0);
}

TEST_F(PreferencesTest, NewUserFolderFeedsTheDialogsTheLabelAndTheWalk) {
    testsupport::TempFolder temp{"kelmora-user"};
    const std::string folder = temp.makeFolder("Mine");
    Open();
    editor->ApplyUserFolder(boost::filesystem::path(folder));
    EXPECT_EQ(editor->GetBrowser().GetLoadFolder(), folder);
    EXPECT_EQ(editor->GetBrowser().GetSaveFolder(), folder);
    // Several controls share tag 161, so they are collected from the page in child order instead
    // of being looked up by tag.
    std::vector<CView*> labels;
    for (CView* view : editor->GetOptionsPage()->getChildren()) {
        if (view->isTypeOf("CControl") && static_cast<CControl*>(view)->getTag() == 161)
            labels.push_back(view);
    }
    // The folder label is the second of the three; this count guards the index and the cast on the
    // next line.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_STREQ(static_cast<Kelmora::GUI::CLabel*>(labels[1])->GetText(), folder.c_str());
    boost::filesystem::path stored;
    ASSERT_TRUE(CPreference::Instance()->Get(Persistence::kUserPath, &stored));
    EXPECT_EQ(stored.string(), folder);
}

}  // namespace
}  // namespace editortest
