// A new user's first preset, with the folders the run command installs and with the plug-in alone
// (a preference file whose user folder is still "not set"): the first Save from the preset menu
// lands in a user folder of its own, the User menu lists it, Factory shows the factory presets
// only, and the saved preset is not locked, so Quick Save writes it in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "platform/vstgui/headless/HeadlessFrame.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/Naldor_vst.h"
#include "tools/testsupport/Command.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = boost::filesystem;
using namespace Kelmora;
using Item = headless::ScriptedMenuPresenter::ShownItem;

namespace {

constexpr long kPresetMenuTag = 157;
constexpr long kQuickSaveTag = 158;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<std::string> Children(const std::vector<Item>& items, const std::string& text) {
    std::vector<std::string> texts;
    for (const Item& item : items) {
        if (item.text != text) continue;
        for (const Item& child : item.children) texts.push_back(child.text);
    }
    return texts;
}

// Runs the installation step of the run command for a user whose data folder is `dataHome`.
testsupport::CommandResult RunCommandStep(const std::string& dataHome) {
    return testsupport::run("XDG_DATA_HOME=" + testsupport::quote(dataHome) + " " +
                            testsupport::quote(KELMORA_SETUP) + " " +
                            testsupport::quote(KELMORA_FACTORY_SOURCE));
}

std::string UserPathText(const std::string& dataHome) {
    const std::string text = testsupport::readFile(dataHome + "/Kelmora/Reverb/Preference.xml");
    const std::size_t from = text.find("<UserPath>");
    const std::size_t to = text.find("</UserPath>");
    return from == std::string::npos || to == std::string::npos ? text
                                                                : text.substr(from + 10, to - from - 10);
}

// The plug-in's first start for this user, and the first Save. Runs in a child process: the
// preference store is read once per process.
void FirstSave(const std::string& dataHome) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_DATA_DIRS", (dataHome + "/none").c_str(), 1);
    testsupport::RecordingMessages messages;
    {
        Naldor_vst effect(&Host, &Naldor_Reverb::CreateNaldorEditor);
        auto* editor =
            static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(effect.getEditor()));
        editor->open(nullptr);
        headless::HeadlessFrame* host = headless::HeadlessFrame::of(*editor->getFrame());
        const CRect& menuBox = editor->GetControl(kPresetMenuTag)->getViewSize();
        const CPoint menu((menuBox.left + menuBox.right) / 2, (menuBox.top + menuBox.bottom) / 2);

        const std::string name = effect.GetPresetName();
        const std::string user = dataHome + "/Kelmora/Reverb/User Presets";
        const std::string offered = user + "/" + name + ".fxp";
        host->files().answer(std::vector<std::string>{offered});  // the user takes what is offered
        host->menus().choose({"Save Preset"});
        host->click(menu);
        editor->idle();
        ASSERT_EQ(host->files().requests().size(), 1u);
        EXPECT_EQ(host->files().requests()[0].initialPath, offered);
        EXPECT_TRUE(fs::is_regular_file(offered));
        EXPECT_EQ(effect.GetCurrentPreset()->GetNormalized(kIsLocked), 0.0f) << "no lock mark";

        host->menus().choose({"User", name});
        host->click(menu);
        EXPECT_EQ(Children(host->menus().lastShown(), "User"), std::vector<std::string>{name});
        host->menus().choose({"Factory", "-"});
        host->click(menu);
        EXPECT_EQ(Children(host->menus().lastShown(), "Factory"),
                  (std::vector<std::string>{"Echo", "Halls", "Plates", "Rooms"}));

        // Quick Save writes the changed program into that file without asking for another.
        const std::string before = testsupport::readFile(offered);
        effect.setParameter(kDecay, 0.9f);
        editor->idle();
        editor->valueChanged(nullptr, editor->GetControl(kQuickSaveTag));
        EXPECT_EQ(host->files().requests().size(), 1u);
        EXPECT_NE(testsupport::readFile(offered), before);
        EXPECT_TRUE(messages.shown.empty());
        editor->close();
    }
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(NewUser, AfterTheRunCommandTheFirstSaveLandsInTheUserFolder) {
    testsupport::TempFolder temp{"kelmora-new-user"};
    const std::string home = temp.file("data");
    const testsupport::CommandResult install = RunCommandStep(home);
    ASSERT_EQ(install.status, 0) << install.output;
    EXPECT_EQ(UserPathText(home), home + "/Kelmora/Reverb/User Presets");
    EXPECT_EXIT(FirstSave(home), ::testing::ExitedWithCode(0), "");
}

// A preference file from before, its user folder "not set", and the plug-in started by a host.
TEST(NewUser, WithThePluginAloneTheFirstSaveLandsInTheUserFolder) {
    testsupport::TempFolder temp{"kelmora-new-user"};
    const std::string home = temp.file("data");
    const std::string reverb = temp.makeFolder("data/Kelmora/Reverb");
    for (const char* file :
         {"Echo/Canyon Echo.fxp", "Echo/Slap Back.fxp", "Halls/Cathedral.fxp", "Halls/Concert Hall.fxp",
          "Halls/Smooth Hall.fxp", "Plates/Bright Plate.fxp", "Plates/Vocal Plate.fxp", "Rooms/Drum Room.fxp",
          "Rooms/Living Room.fxp", "Rooms/Vocal Booth.fxp"}) {
        temp.write("data/Kelmora/Reverb/Presets/" + std::string(file),
                   testsupport::readFile(std::string(KELMORA_FACTORY_SOURCE) + "/" + file));
    }
    temp.write("data/Kelmora/Reverb/Preference.xml",
               "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<KelmoraReverbPreference Version=\"1\">\n"
               "    <UserPath>not set</UserPath>\n    <PresetPath>" +
                   reverb + "/Presets</PresetPath>\n</KelmoraReverbPreference>\n");
    EXPECT_EXIT(FirstSave(home), ::testing::ExitedWithCode(0), "");
}

// The run command again, or after the user chose a folder (one that is gone for now included):
// the choice stays and no folder of its own is made.
TEST(NewUser, TheRunCommandKeepsAChosenUserFolder) {
    testsupport::TempFolder temp{"kelmora-new-user"};
    const std::string home = temp.file("data");
    ASSERT_EQ(RunCommandStep(home).status, 0);
    ASSERT_EQ(RunCommandStep(home).status, 0);
    EXPECT_EQ(UserPathText(home), home + "/Kelmora/Reverb/User Presets");

    for (const std::string& chosen : {temp.makeFolder("My Presets"), temp.file("Unplugged Disk/Presets")}) {
        SCOPED_TRACE(chosen);
        fs::remove_all(home + "/Kelmora/Reverb/User Presets");
        std::string text = testsupport::readFile(home + "/Kelmora/Reverb/Preference.xml");
        const std::size_t from = text.find("<UserPath>") + 10;
        text.replace(from, text.find("</UserPath>") - from, chosen);
        testsupport::writeFile(home + "/Kelmora/Reverb/Preference.xml", text);
        const testsupport::CommandResult again = RunCommandStep(home);
        ASSERT_EQ(again.status, 0) << again.output;
        EXPECT_EQ(UserPathText(home), chosen);
        EXPECT_FALSE(fs::exists(home + "/Kelmora/Reverb/User Presets"));
    }
}

// The run command again: factory presets that are as installed are not written again (they keep
// their time); one that differs from the factory file gets the factory file back.
TEST(NewUser, TheRunCommandAgainRewritesOnlyChangedFactoryPresets) {
    testsupport::TempFolder temp{"kelmora-new-user"};
    const std::string home = temp.file("data");
    ASSERT_EQ(RunCommandStep(home).status, 0);
    const fs::path factory = home + "/Kelmora/Reverb/Presets";
    const std::time_t earlier = std::time(nullptr) - 3600;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(factory), end; it != end; ++it) {
        if (!fs::is_regular_file(it->path())) continue;
        files.push_back(it->path());
        fs::last_write_time(it->path(), earlier);
    }
    ASSERT_EQ(files.size(), 10u);
    const fs::path changed = factory / "Halls/Concert Hall.fxp";
    testsupport::writeFile(changed.string(), "changed");
    fs::last_write_time(changed, earlier);

    const testsupport::CommandResult again = RunCommandStep(home);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("(10 factory presets, 1 copied)"), std::string::npos) << again.output;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(fs::last_write_time(file) == earlier, file != changed);
    }
    EXPECT_EQ(testsupport::readFile(changed.string()),
              testsupport::readFile(std::string(KELMORA_FACTORY_SOURCE) + "/Halls/Concert Hall.fxp"));
}

}  // namespace
