// The editor with one of its dialogs open. The dialog answers later, as the desktop's dialog
// program does (held here until the test releases it): meanwhile the editor keeps idling, takes
// no edit and opens no second dialog; its answer continues the save on the editor's thread;
// closing the window or deleting the plug-in first drops the answer and writes nothing.
#include <thread>

#include <boost/filesystem/operations.hpp>

#include "EditorFixture.h"
#include "PresetTestSupport.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;
using namespace Naldor_Reverb;
namespace fs = boost::filesystem;

namespace editortest {
namespace {

CPoint Centre(CControl* control) {
    const CRect& r = control->getViewSize();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class EditorDialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        presettest::SetPathPreference(Persistence::kUserPath, folder.path().string());
    }
    void TearDown() override {
        EditorTest::TearDown();
        presettest::SetPathPreference(Persistence::kUserPath, "not set");
    }
    // The preset menu's "Save Preset", chosen with the mouse; the dialog is held open.
    void OpenSaveDialog() {
        host->files().hold(true);
        host->menus().choose({"Save Preset"});
        host->click(Centre(Control(kPresetMenuTag)));
        ASSERT_EQ(host->files().requests().size(), 1u);
        ASSERT_TRUE(editor->GetBrowser().IsDialogOpen());
    }

    testsupport::TempFolder folder{"kelmora-editor-dialogs"};
};

TEST_F(EditorDialogTest, WhileTheSaveDialogIsOpenTheEditorIdlesAndTakesNoEditThenSavesOnTheAnswer) {
    Open();
    Idle(2);
    OpenSaveDialog();
    ClearHostCalls();

    // The editor's idle runs while the dialog is open: automation from another host thread
    // reaches the knob.
    std::thread([&] { effect->setParameter(kModulation, 0.9f); }).join();
    Tick(2);
    EXPECT_FLOAT_EQ(Control(kModulation)->getValue(), 0.9f);

    // A press on a knob or a drag on a slider starts no edit; the dialog stays the only one.
    host->drag(Centre(Control(kModulation)), Centre(Control(kModulation)) + CPoint(0, -40));
    host->click(Centre(Control(kQuickSaveTag)));
    host->menus().choose({"Load Preset"});
    host->click(Centre(Control(kPresetMenuTag)));
    Tick(2);
    EXPECT_EQ(EditRecord(), "");
    EXPECT_EQ(host->files().requests().size(), 1u);

    host->files().release(std::vector<std::string>{folder.file("Answered")});
    Tick(2);
    EXPECT_TRUE(fs::exists(folder.file("Answered.fxp")));
    EXPECT_EQ(Preset()->GetName(), "Answered");
    EXPECT_EQ(editor->GetCurrentPresetPath(), folder.file("Answered.fxp"));
    EXPECT_FALSE(editor->GetBrowser().IsDialogOpen());
}

// Closing the window (effEditClose) or deleting the plug-in with the dialog open: the dialog
// ends with its window and nothing is written. An AddressSanitizer build sees that nothing
// touches the freed editor, browser or controls.
TEST_F(EditorDialogTest, ClosingOrDeletingWithTheSaveDialogOpenWritesNothing) {
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deleting the plug-in" : "closing the window");
        Open();
        OpenSaveDialog();
        if (deleting) {
            effect.reset();
            editor = nullptr;
        } else {
            editor->close();
            EXPECT_FALSE(editor->GetBrowser().IsDialogOpen());
            // Reopened, the editor opens dialogs again.
            Open();
            host->files().answer(std::nullopt);
            host->menus().choose({"Save Preset"});
            host->click(Centre(Control(kPresetMenuTag)));
            EXPECT_EQ(host->files().requests().size(), 1u);
            editor->close();
        }
        EXPECT_TRUE(fs::is_empty(folder.path().string()));
    }
}

// Load a user preset from the User menu, Save Preset under a name that cannot be written (the
// failure is shown), change a knob and press the disk button: it saves to the loaded preset, which
// the User menu still marks as current, and opens no dialog.
TEST_F(EditorDialogTest, AfterAFailedSaveUnderAnotherNameTheDiskButtonSavesTheLoadedPreset) {
    const std::string loaded = folder.file("Warm Room.fxp");
    effect->SetPresetName("Warm Room");
    boost::filesystem::path file(loaded);
    ASSERT_NE(effect->EditorCommand(kCommandSavePreset, &file, sizeof(void*)), 0);
    Open();
    Idle(2);
    host->menus().choose({"User", "Warm Room"});
    host->click(Centre(Control(kPresetMenuTag)));
    ASSERT_EQ(editor->GetCurrentPresetPath(), loaded);

    // Save Preset into a folder that is not there (a file stands in its place): it fails and says so.
    messages.shown.clear();
    host->files().answer(std::vector<std::string>{folder.file("Warm Room.fxp/Cold Room.fxp")});
    host->menus().choose({"Save Preset"});
    host->click(Centre(Control(kPresetMenuTag)));
    Tick(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The folder \"" + loaded + "\" does not exist.");
    EXPECT_EQ(Preset()->GetName(), "Warm Room");
    EXPECT_EQ(editor->GetCurrentPresetPath(), loaded);

    // A knob moves; the disk button writes the loaded preset, without a dialog.
    const std::string before = testsupport::readFile(loaded);
    const size_t dialogs = host->files().requests().size();
    effect->setParameterAutomated(kDecay, 0.75f);
    Idle(2);
    host->click(Centre(Control(kQuickSaveTag)));
    Tick(2);
    EXPECT_EQ(host->files().requests().size(), dialogs);
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_NE(testsupport::readFile(loaded), before);
    EXPECT_EQ(editor->GetCurrentPresetPath(), loaded);
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace editortest
