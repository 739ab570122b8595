// What an open preset dialog may outlive: the editor rebuilt after a channel change, the editor
// closed, the plug-in deleted. Nothing may run on what is gone (also run under AddressSanitizer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eq/product/tests/EditorFixture.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

using namespace GenericPluginFramework;

namespace {

class DialogLifetimeTest : public trevkatest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        SetPresetsFolder(presets);
    }

    // The host deletes the plug-in, its editor with it.
    void DeletePlugIn() {
        eq.reset();
        editor = nullptr;
        frame = nullptr;
    }
    // A new instance of the plug-in with its editor open.
    void NewPlugIn() {
        eq = std::make_unique<trevkatest::Instance>();
        SetPresetsFolder(presets);
        editor = dynamic_cast<TrevkaEQEditor*>(eq->effect->getEditor());
        ASSERT_TRUE(editor != nullptr && editor->open(nullptr));
        frame = headless::HeadlessFrame::of(*editor->getFrame());
    }

    // Opens Save Preset over "Warm.gpf" and answers the file dialog: the replace question, the
    // desktop's question program, is open. Its process id.
    int OpenReplaceQuestion() {
        std::ofstream(presets / "Warm.gpf", std::ios::binary) << "old";
        frame->files().answer(std::vector<std::string>{(presets / "Warm").string()});
        ChoosePresetItem("Save Preset");
        editor->idle();
        EXPECT_TRUE(zenity.waitForStart(++starts)) << "the question is open";
        return zenity.processId(starts);
    }

    testsupport::TempFolder drive{"trevkaeq-dialog-lifetime"};  // outlives each plug-in
    std::filesystem::path presets = drive.path() / "presets";
    // The question runs as a program on a desktop, as a user sees it.
    testsupport::HeldDialog zenity{drive};
    testsupport::ScopedEnv path{"PATH", zenity.binFolder()};
    testsupport::ScopedEnv display{"DISPLAY", std::string(":77")};
    int starts = 0;
};

}  // namespace

TEST_F(DialogLifetimeTest, AChannelChangeWaitsForTheOpenDialogAndThenRebuildsTheEditor) {
    frame->files().hold(true);
    ChoosePresetItem("Save Preset");
    ASSERT_EQ(frame->files().requests().size(), 1u);

    // The host goes mono while the dialog is open: the editor is to be rebuilt for it.
    eq->effect->suspend();
    trevkatest::ResetHost(1, 1);
    eq->effect->resume();
    for (int i = 0; i < 3; ++i) editor->idle();
    ASSERT_EQ(headless::HeadlessFrame::of(*editor->getFrame()), frame) << "kept while its dialog is open";

    ASSERT_TRUE(frame->files().release(std::vector<std::string>{(presets / "Mono").string()}));
    editor->idle();
    EXPECT_GT(std::filesystem::file_size(presets / "Mono.gpf"), 100u) << "the answer was taken";
    editor->idle();
    frame = headless::HeadlessFrame::of(*editor->getFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->files().requests().empty()) << "a new frame: rebuilt after the answer";

    // The rebuilt editor works: its dialogs open and answer.
    frame->files().answer(std::vector<std::string>{(presets / "Again").string()});
    ChoosePresetItem("Save Preset");
    EXPECT_TRUE(std::filesystem::exists(presets / "Again.gpf"));
}

TEST_F(DialogLifetimeTest, ClosingTheEditorOrDeletingThePlugInEndsTheOpenQuestionAndWritesNothing) {
    int question = OpenReplaceQuestion();
    ASSERT_GT(question, 0);
    for (int i = 0; i < 3; ++i) editor->idle();
    editor->close();
    EXPECT_FALSE(testsupport::ProcessExists(question)) << "the question's process ended with the editor";
    EXPECT_FALSE(zenity.answer(starts, "Yes\n", 1)) << "nobody left to answer";
    EXPECT_EQ(testsupport::readFile(presets / "Warm.gpf"), "old") << "closed editor: nothing written";

    ASSERT_TRUE(editor->open(nullptr));
    frame = headless::HeadlessFrame::of(*editor->getFrame());
    question = OpenReplaceQuestion();
    DeletePlugIn();
    EXPECT_FALSE(testsupport::ProcessExists(question)) << "the question's process ended with the plug-in";
    EXPECT_FALSE(zenity.answer(starts, "Yes\n", 1));
    EXPECT_EQ(testsupport::readFile(presets / "Warm.gpf"), "old") << "deleted plug-in: nothing written";

    // A file dialog still open when the plug-in goes ends with it.
    NewPlugIn();
    frame->files().hold(true);
    ChoosePresetItem("Save Preset");
    ASSERT_TRUE(frame->files().isOpen());
    DeletePlugIn();
    EXPECT_EQ(testsupport::readFile(presets / "Warm.gpf"), "old");
}
