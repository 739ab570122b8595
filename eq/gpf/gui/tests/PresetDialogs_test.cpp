// Save Preset and Load Preset of the preset menu, through the editor frame's file dialog (scripted:
// answered at once, or held open until the test answers it) and its questions.
#include "EditorFixture.h"

#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/gui/GPFMenuListeners.h"
#include "platform/os/drive_map.h"
#include "tools/testsupport/RecordingMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace GenericPluginFramework;
namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PresetDialogTest : public gpftest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        platform::os::setDriveFolder('C', drive.path().string());
        drive.makeFolder("Presets");
        presets = drive.file("Presets");
        SetPresetsFolder("C:\\Presets");
    }
    void TearDown() override {
        platform::os::clearDriveFolder('C');
        EditorTest::TearDown();
    }

    void SetPresetsFolder(const char* folder) {
        void* raw = nullptr;
        ASSERT_EQ(TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw), 0);
        auto* access = static_cast<ITrevkaRegistryAccess*>(raw);
        ASSERT_EQ(access->Init(), 0);
        access->Load("Vindrel", 0);  // a fresh store has nothing to load
        void* registry = nullptr;
        ASSERT_EQ(access->QueryInterface(ITrevkaRegistry::kIID, &registry), 0);
        {
            REGFolderAccess store(static_cast<ITrevkaRegistry*>(registry));
            const CommonString text(folder);
            store.CreateFolder("Presets");
            ASSERT_GE(store.WriteString("Presets/GPFTest", &text), 0);
        }
        static_cast<ITrevkaRegistry*>(registry)->Release();
        ASSERT_EQ(access->Save("Vindrel", 0), 0);
        access->Release();
    }

    // Fills the preset menu and chooses its item `text` as the editor's menu button would; the
    // dialog answers `answer` (a path; empty: cancelled).
    void Choose(const char* text, const std::string& answer = {}) {
        if (answer.empty())
            host->files().answer(std::nullopt);
        else
            host->files().answer(std::vector<std::string>{answer});
        Open(text);
    }
    // The same with the dialog's answer left to the test (a held dialog).
    void Open(const char* text) {
        menu = std::make_unique<GPFPopupButtonItem>();
        ASSERT_EQ(GPFFillPresetMenu(handling, menu.get(), effect.get()), 0);
        GPFPopupMenuItem* item = Item(*menu, text);
        ASSERT_NE(item, nullptr) << text;
        item->GetListener()->OnCommand(editor->menu, nullptr);
    }

    static GPFPopupMenuItem* Item(const GPFPopupButtonItem& menu, const std::string& text) {
        for (long i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->GetText() && text == menu.GetItem(i)->GetText()) return menu.GetItem(i);
        return nullptr;
    }

    testsupport::TempFolder drive{"gpf-preset-dialogs"};
    std::string presets;
    std::unique_ptr<GPFPopupButtonItem> menu;
    GPFPresetHandling handling{"TrevkaWorks", "Vindrel", GPFFourCC("GPFp")};
    testsupport::RecordingMessages messages;
};

}  // namespace

TEST_F(PresetDialogTest, BothDialogsOpenInThePresetsFolderAndSaveOffersTheProgramsName) {
    char name[] = "Bass/Treble: \"Boost\"";
    effect->setProgramName(name);
    Choose("Save Preset");
    ASSERT_EQ(host->files().requests().size(), 1u);
    CFileDialogRequest asked = host->files().requests().back();
    EXPECT_EQ(asked.kind, CFileDialogRequest::kSaveFile);
    EXPECT_EQ(asked.title, "Save Preset");
    // The program's name with what a file name cannot hold made '_': it stays in this folder.
    EXPECT_EQ(asked.initialPath, presets + "/Bass_Treble_ _Boost_.gpf");
    ASSERT_EQ(asked.types.size(), 1u);
    EXPECT_EQ(asked.types[0].name, "*.gpf");
    EXPECT_EQ(asked.types[0].extension, "gpf");
    EXPECT_TRUE(fs::is_empty(presets)) << "cancelled: nothing written";

    Choose("Load Preset");
    ASSERT_EQ(host->files().requests().size(), 2u);
    asked = host->files().requests().back();
    EXPECT_EQ(asked.kind, CFileDialogRequest::kLoadFile);
    EXPECT_EQ(asked.title, "Load Preset");
    EXPECT_EQ(asked.initialPath, presets + "/") << "inside the folder, no name offered";
    EXPECT_EQ(asked.types.size(), 1u);
}

TEST_F(PresetDialogTest, SavedNamesGetTheExtensionAndReplaceOnlyWhenAllowed) {
    constexpr int kYes = platform::os::kMessageBoxIdYes, kNo = platform::os::kMessageBoxIdNo;
    const struct {
        const char* typed;  // what the dialog answered (it confirmed replacing only that name)
        bool exists;        // a file of the final name is there before the save
        int answer;         // the answer to the question, when asked
        const char* file;   // the file written (or kept)
        const char* item;   // its entry in the preset menu
        bool asked;
        bool saved;
    } cases[] = {
        {"My EQ", false, 0, "My EQ.gpf", "My EQ", false, true},
        {"My EQ.gpf", false, 0, "My EQ.gpf", "My EQ", false, true},
        {"My EQ.gpf", true, 0, "My EQ.gpf", "My EQ", false, true},
        {"Warm.Low v2", false, 0, "Warm.Low v2.gpf", "Warm.Low v2", false, true},
        {"My EQ.GPF", false, 0, "My EQ.GPF.gpf", "My EQ.GPF", false, true},
        {"My EQ", true, kNo, "My EQ.gpf", "My EQ", true, false},
        {"My EQ", true, kYes, "My EQ.gpf", "My EQ", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.exists ? " over a file" : ""));
        const std::string file = presets + "/" + c.file;
        if (c.exists) drive.write("Presets/" + std::string(c.file), "old");
        messages.shown.clear();
        messages.answer = c.answer;
        Choose("Save Preset", presets + "/" + c.typed);

        ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(messages.shown[0].style, platform::os::kMessageBoxYesNo);
            EXPECT_EQ(messages.shown[0].text,
                      "\"" + std::string(c.file) + "\" already exists.\nDo you want to replace it?");
        }
        if (c.saved) {
            EXPECT_GT(fs::file_size(file), 100u) << "a whole preset file";
        } else {
            EXPECT_EQ(Read(file), "old") << "No writes nothing";
        }
        if (std::string(c.typed) != c.file) {
            EXPECT_FALSE(fs::exists(presets + "/" + c.typed));
        }

        GPFPopupButtonItem menu;
        ASSERT_EQ(GPFFillPresetMenu(handling, &menu, effect.get()), 0);
        EXPECT_NE(Item(menu, c.item), nullptr) << "the menu lists it";
        EXPECT_EQ(menu.GetItemCount(), 4) << "Load, Save, separator and the one preset";
        fs::remove(file);
    }
}

TEST_F(PresetDialogTest, ASavedPresetLoadsBackFromTheMenu) {
    char name[] = "Mine";
    effect->setProgramName(name);
    parameter(GPFTestParams::kGain)->SetNormalized(0.25f);
    Choose("Save Preset", presets + "/Mine");
    ASSERT_TRUE(fs::exists(presets + "/Mine.gpf"));

    parameter(GPFTestParams::kGain)->SetNormalized(0.75f);
    Choose("Mine", "");
    EXPECT_NEAR(parameter(GPFTestParams::kGain)->GetNormalized(), 0.25f, 1e-6f);
}

// A preset saved under a name carries it: the program takes the name before the file is written,
// so the host's program list, a reload and the next Save all show it. A file that holds another
// name than its file's (an older one, or one renamed on disk) loads with the name it holds.
TEST_F(PresetDialogTest, ASavedPresetCarriesTheNameItWasSavedUnder) {
    char flat[] = "Flat";
    const auto current = [&] {
        char name[kVstMaxProgNameLen + 1] = {};
        effect->getProgramName(name);
        return std::string(name);
    };
    const auto indexed = [&] {
        char name[kVstMaxProgNameLen + 1] = {};
        EXPECT_TRUE(effect->getProgramNameIndexed(0, effect->getProgram(), name));
        return std::string(name);
    };
    effect->setProgramName(flat);
    gpftest::RecordingHost::instance().clear();
    Choose("Save Preset", presets + "/My EQ");
    ASSERT_TRUE(fs::exists(presets + "/My EQ.gpf"));
    EXPECT_EQ(current(), "My EQ");
    EXPECT_EQ(gpftest::RecordingHost::instance().count(audioMasterUpdateDisplay), 1) << "the host reads it";

    effect->setProgramName(flat);
    Open("My EQ");
    EXPECT_EQ(current(), "My EQ");
    EXPECT_EQ(indexed(), "My EQ");
    Choose("Save Preset", "");  // cancelled: only the offer counts
    ASSERT_FALSE(host->files().requests().empty());
    EXPECT_EQ(host->files().requests().back().initialPath, presets + "/My EQ.gpf");

    fs::rename(presets + "/My EQ.gpf", presets + "/Older.gpf");
    effect->setProgramName(flat);
    Open("Older");
    EXPECT_EQ(current(), "My EQ");
    EXPECT_EQ(indexed(), "My EQ");

    // A name longer than a program's is cut between characters; saving it again changes nothing.
    const std::string longName = "Bassiger Klang, mehr W\xC3\xA4rme";  // "ä" in bytes 23 and 24
    Choose("Save Preset", presets + "/" + longName);
    EXPECT_EQ(current(), "Bassiger Klang, mehr W");
    gpftest::RecordingHost::instance().clear();
    Choose("Save Preset", presets + "/" + longName);
    EXPECT_EQ(gpftest::RecordingHost::instance().count(audioMasterUpdateDisplay), 0);
}

TEST_F(PresetDialogTest, AHeldSaveWritesOnlyOnceTheDialogAndTheReplaceQuestionAnswerYes) {
    constexpr int kYes = platform::os::kMessageBoxIdYes, kNo = platform::os::kMessageBoxIdNo;
    const std::string file = presets + "/Warm.gpf";
    for (const int answer : {kYes, kNo}) {
        SCOPED_TRACE(answer == kYes ? "Yes" : "No");
        drive.write("Presets/Warm.gpf", "old");
        messages.shown.clear();
        messages.hold = true;
        host->files().hold(true);
        const size_t asked = host->files().requests().size();
        Open("Save Preset");
        ASSERT_EQ(host->files().requests().size(), asked + 1) << "the dialog is open";
        for (int i = 0; i < 3; ++i) idle();
        EXPECT_TRUE(messages.shown.empty()) << "no question before a name was chosen";

        // A second dialog of the same editor is refused while this one is open.
        Open("Load Preset");
        EXPECT_EQ(host->files().requests().size(), asked + 1);

        host->files().release(std::vector<std::string>{presets + "/Warm"});
        idle();
        ASSERT_EQ(messages.shown.size(), 1u) << "\"Warm.gpf\" exists: asked before replacing";
        EXPECT_EQ(messages.shown[0].style, platform::os::kMessageBoxYesNo);
        idle();
        EXPECT_EQ(Read(file), "old") << "nothing written while the question is open";

        messages.release(answer);
        idle();
        if (answer == kYes)
            EXPECT_GT(fs::file_size(file), 100u) << "replaced by a whole preset file";
        else
            EXPECT_EQ(Read(file), "old") << "No keeps the file";
        host->files().hold(false);
        messages.hold = false;
    }
}

TEST_F(PresetDialogTest, AHeldLoadAppliesThePresetWhenTheDialogAnswers) {
    char name[] = "Mine";
    effect->setProgramName(name);
    parameter(GPFTestParams::kGain)->SetNormalized(0.25f);
    Choose("Save Preset", presets + "/Mine");
    parameter(GPFTestParams::kGain)->SetNormalized(0.75f);

    host->files().hold(true);
    Open("Load Preset");
    idle();
    EXPECT_NEAR(parameter(GPFTestParams::kGain)->GetNormalized(), 0.75f, 1e-6f) << "not before the answer";
    host->files().release(std::vector<std::string>{presets + "/Mine.gpf"});
    idle();
    EXPECT_NEAR(parameter(GPFTestParams::kGain)->GetNormalized(), 0.25f, 1e-6f);
}
