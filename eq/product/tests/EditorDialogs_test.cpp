// The equalizer's preset dialogs run beside the host: opened from the preset button, held open
// by the test as a user would keep them open, and answered later.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eq/gpf/GPFPresetFiles.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/editor/EQsMeterHorizontal.h"
#include "eq/product/tests/EditorFixture.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/TempFolder.h"

using namespace GenericPluginFramework;

namespace {

// Drives the preset button's save and load dialogs while they stay unanswered, checking what the
// editor does before and after the answer. ChoosePresetItem opens a dialog, the held file service
// records the request, and release supplies the chosen path; an idle follows before the result is
// checked. The replace question is held and released in the same way through messages. The base
// SetUp must run first, because it creates the plug-in instance and frame used here, and
// SetPresetsFolder creates the directory the tests write into.
class EditorDialogTest : public trevkatest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        presets = eq->folder.path() / "presets";
        SetPresetsFolder(presets);
        frame->files().hold(true);
    }

    std::filesystem::path presets;
    testsupport::RecordingMessages messages;
};

}  // namespace

TEST_F(EditorDialogTest, WhileSavePresetIsOpenTheEditorDrawsButTakesNoEditThenTheFileIsWritten) {
    ChoosePresetItem("Save Preset");
    ASSERT_EQ(frame->files().requests().size(), 1u);
    EXPECT_EQ(frame->files().requests()[0].title, "Save Preset");
    // Empties the event record, so the later check sees only what the drag sends.
    trevkatest::TakeEvents();

    // Audio plays meanwhile: the meters keep moving at the editor's idle.
    EQsMeterHorizontal* meter = editor->Meter(0);
    ASSERT_NE(meter, nullptr);
    // Pixels lets the frame draw first, so this is a settled picture of the meter before any
    // audio.
    const std::vector<uint32_t> quiet = Pixels(meter->getViewSize());
    std::vector<float> l(512, 0.9f), r(512, 0.9f), ol(512), orr(512);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq->effect->processReplacing(in, out, 512);
    // The meter is compared only after an idle, once the processed block of 0.9 samples can show.
    editor->idle();
    EXPECT_NE(Pixels(meter->getViewSize()), quiet) << "the editor keeps drawing";

    // A drag on a gain slider starts no edit; the preset button opens no second dialog.
    const float gain = Program().GetValue(BandParameter(2, kKindGainL));
    // Kind 5 is the left gain slider: for band 2 the point is (251 + 90 + 8, 196 + 50) = (349,
    // 246), and the drag ends at v = 216.
    const CPoint at = BandPoint(2, 5);
    frame->drag(at, CPoint(at.h, at.v - 30));
    editor->idle();
    EXPECT_EQ(trevkatest::TakeEvents(), "") << "no gesture while the dialog is open";
    EXPECT_EQ(Program().GetValue(BandParameter(2, kKindGainL)), gain);
    // Counting shown menus proves that the press itself was refused, not merely that no second
    // dialog followed.
    const int menus = frame->menus().showCount();
    ChoosePresetItem("Load Preset");
    EXPECT_EQ(frame->menus().showCount(), menus);
    EXPECT_EQ(frame->files().requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(presets));

    // The answer has no extension, yet the file is expected as Bright.gpf: saving appends it.
    ASSERT_TRUE(frame->files().release(std::vector<std::string>{(presets / "Bright").string()}));
    editor->idle();
    EXPECT_GT(std::filesystem::file_size(presets / "Bright.gpf"), 100u);
    EXPECT_TRUE(messages.shown.empty()) << "a new name asks nothing";

    // The editor takes presses again.
    frame->drag(at, CPoint(at.h, at.v - 30));
    // The same drag that was ignored above must now change the gain, so the block ended with the
    // dialog.
    editor->idle();
    EXPECT_NE(Program().GetValue(BandParameter(2, kKindGainL)), gain);
}

TEST_F(EditorDialogTest, SavingOverAPresetAsksAndYesReplacesNoKeeps) {
    constexpr int kYes = platform::os::kMessageBoxIdYes, kNo = platform::os::kMessageBoxIdNo;
    const std::filesystem::path file = presets / "Warm.gpf";
    // Keeps the replace question open until release gives the answer.
    messages.hold = true;
    for (const int answer : {kNo, kYes}) {
        SCOPED_TRACE(answer == kYes ? "Yes" : "No");
        // The temporary stream closes at the end of this statement, so each pass starts with a
        // complete three-byte file, whatever the previous answer did.
        std::ofstream(file, std::ios::binary) << "old";
        messages.shown.clear();
        ChoosePresetItem("Save Preset");
        editor->idle();
        ASSERT_TRUE(frame->files().release(std::vector<std::string>{(presets / "Warm").string()}));
        editor->idle();
        ASSERT_EQ(messages.shown.size(), 1u);
        // The user typed Warm, but the question names Warm.gpf: the existence check uses the name
        // with its extension.
        EXPECT_EQ(messages.shown[0].text, "\"Warm.gpf\" already exists.\nDo you want to replace it?");
        // A further idle without an answer must not go ahead with the write.
        editor->idle();
        EXPECT_EQ(testsupport::readFile(file), "old") << "nothing written while the question is open";
        ASSERT_TRUE(messages.release(answer));
        editor->idle();
        if (answer == kYes)
            EXPECT_GT(std::filesystem::file_size(file), 100u);
        else
            EXPECT_EQ(testsupport::readFile(file), "old");
    }
}

TEST_F(EditorDialogTest, LoadPresetAppliesTheFileOnceTheDialogAnswers) {
    const int32_t index = BandParameter(0, kKindGainL);
    Program().SetValue(index, 6.0f);
    // Saves directly through the framework, which takes the drive Z: form of the path, so this
    // test does not depend on the save dialog.
    ASSERT_EQ(GPFSavePresetFile(eq->effect.get(),
                                CommonFileSpec(CommonString(WindowsPath(presets / "Lift.gpf").c_str()))),
              0);
    // Moves the gain away from the saved 6 dB; normalized 0.5 is 0 dB. Without this the final
    // check would pass even if nothing were loaded.
    eq->effect->setParameter(index, 0.5f);
    const float before = Program().GetValue(index);
    ASSERT_NE(before, 6.0f);

    ChoosePresetItem("Load Preset");
    editor->idle();
    EXPECT_EQ(Program().GetValue(index), before) << "nothing loaded before the answer";
    ASSERT_TRUE(frame->files().release(std::vector<std::string>{(presets / "Lift.gpf").string()}));
    editor->idle();
    EXPECT_FLOAT_EQ(Program().GetValue(index), 6.0f);
}
