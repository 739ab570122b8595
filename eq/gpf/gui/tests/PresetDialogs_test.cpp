// Save Preset and Load Preset of the preset menu, through the desktop's file dialog program (a
// stand-in zenity that records its arguments and answers with a prepared path).
#include "EditorFixture.h"

#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/gui/GPFMenuListeners.h"
#include "platform/os/drive_map.h"
#include "platform/vstgui/CFileSelector.h"
#include "platform/vstgui/SystemFileDialog.h"
#include "tools/testsupport/RecordingMessages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

        // The stand-in dialog program: its arguments one a line, then the prepared answer.
        drive.makeFolder("bin");
        const std::string zenity = drive.write(
            "bin/zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                              drive.file("args") + "'\nexec /bin/cat '" + drive.file("answer") + "'\n");
        chmod(zenity.c_str(), 0755);
        path = std::make_unique<testsupport::ScopedEnv>("PATH", drive.file("bin"));
        setDefaultFileDialog(&dialog);
    }
    void TearDown() override {
        setDefaultFileDialog(nullptr);
        path.reset();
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

    // Fills the preset menu and chooses its item `text`, the dialog answering `answer`.
    void Choose(const char* text, const std::string& answer) {
        drive.write("answer", answer.empty() ? "" : answer + "\n");
        GPFPopupButtonItem menu;
        ASSERT_EQ(GPFFillPresetMenu(handling, &menu, effect.get()), 0);
        GPFPopupMenuItem* item = Item(menu, text);
        ASSERT_NE(item, nullptr) << text;
        item->GetListener()->OnCommand(nullptr, nullptr);
    }

    static GPFPopupMenuItem* Item(const GPFPopupButtonItem& menu, const std::string& text) {
        for (long i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i)->GetText() && text == menu.GetItem(i)->GetText()) return menu.GetItem(i);
        return nullptr;
    }

    std::vector<std::string> Arguments() {
        std::vector<std::string> lines;
        std::istringstream in(Read(drive.file("args")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static bool Has(const std::vector<std::string>& args, const std::string& arg) {
        return std::find(args.begin(), args.end(), arg) != args.end();
    }

    testsupport::TempFolder drive{"gpf-preset-dialogs"};
    std::string presets;
    std::unique_ptr<testsupport::ScopedEnv> path;
    SystemFileDialog dialog;
    GPFPresetHandling handling{"TrevkaWorks", "Vindrel", GPFFourCC("GPFp")};
    testsupport::RecordingMessages messages;
};

}  // namespace

TEST_F(PresetDialogTest, BothDialogsOpenInThePresetsFolderAndSaveOffersTheProgramsName) {
    char name[] = "Bass/Treble: \"Boost\"";
    effect->setProgramName(name);
    Choose("Save Preset", "");
    std::vector<std::string> args = Arguments();
    EXPECT_TRUE(Has(args, "--save")) << Read(drive.file("args"));
    EXPECT_TRUE(Has(args, "--title=Save Preset"));
    // The program's name with what a file name cannot hold made '_': it stays in this folder.
    EXPECT_TRUE(Has(args, "--filename=" + presets + "/Bass_Treble_ _Boost_.gpf")) << Read(drive.file("args"));
    EXPECT_TRUE(Has(args, "--file-filter=*.gpf | *.gpf")) << Read(drive.file("args"));
    EXPECT_TRUE(fs::is_empty(presets)) << "cancelled: nothing written";

    Choose("Load Preset", "");
    args = Arguments();
    EXPECT_FALSE(Has(args, "--save"));
    EXPECT_TRUE(Has(args, "--filename=" + presets + "/")) << "inside the folder, no name offered";
    EXPECT_TRUE(Has(args, "--file-filter=*.gpf | *.gpf"));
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
    Choose("My EQ", "");
    EXPECT_EQ(current(), "My EQ");
    EXPECT_EQ(indexed(), "My EQ");
    Choose("Save Preset", "");  // cancelled: only the offer counts
    EXPECT_TRUE(Has(Arguments(), "--filename=" + presets + "/My EQ.gpf")) << Read(drive.file("args"));

    fs::rename(presets + "/My EQ.gpf", presets + "/Older.gpf");
    effect->setProgramName(flat);
    Choose("Older", "");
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
