// User configurations, first-run files and factory resets.
#include "PanelTestSupport.h"

#include "panel/core/Resources.h"
#include "tools/testsupport/OrdinaryUser.h"

#include <sys/stat.h>

namespace panel::test {
namespace {

class PanelConfigs : public PanelFixture {
protected:
    // Reads the file again on each call, so it shows what the panel has stored, not what the
    // dialog holds; a missing file or key gives readIni's default.
    std::string config(int n, const char* section = "setting", const char* key = "settingToVoice") {
        return readIni(file("UserConfig_" + std::to_string(n) + ".ini"), section, key);
    }
    std::string current() { return readIni(file("setting.ini"), "setting", "CurrentConfig"); }

    // Runs `body` as an ordinary user (see testsupport::asOrdinaryUser); its checks are the
    // test's, printed by the child as they fail.
    void asOrdinaryUser(const std::function<void()>& body) {
        // Checks that fail in the child are unknown to gtest in this process, so the returned text
        // carries the verdict back and the test fails here as well.
        EXPECT_EQ(testsupport::asOrdinaryUser([&] {
                      body();
                      return std::string(::testing::Test::HasFailure() ? "failed (see above)" : "");
                  }),
                  "");
    }
    // The settings bytes of the last settings command the device received.
    std::array<uint8_t, 8> lastSent() {
        const auto commands = sim.commands();
        std::array<uint8_t, 8> d{};
        // Settings sit at bytes 7 to 14 of a report, as in settingsReport. With no command
        // recorded the result is eight zeros, so compare it with bytes that are not all zero.
        if (!commands.empty()) std::copy_n(commands.back().begin() + 7, 8, d.begin());
        return d;
    }
    // The save notices shown so far: each must name `path` in the panel's words.
    void expectOneSaveNotice(const std::filesystem::path& path) {
        // ASSERT protects the reads of boxes[0]. Exactly one box also shows that later failures
        // brought no second notice.
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].caption, core::kSaveNoticeCaption);
        EXPECT_EQ(desktop.boxes[0].text, core::kSaveNoticeText + "\n" + path.string());
    }
};

TEST_F(PanelConfigs, FirstRunCreatesTheFourFilesAndSelectsTheFirst) {
    start();
    EXPECT_EQ(current(), "1");
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(config(n), "0f0f4f15bc2c2c3e") << n;
        EXPECT_EQ(config(n, "moshi", "settingToVoiceYing"), "1") << n;
    }
    EXPECT_TRUE(checked(idc::kConfig1));
}

TEST_F(PanelConfigs, SecondStartChangesNoFile) {
    start();
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(work.path())) {
        std::ifstream in(e.path());
        before[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    dlg.reset();
    host.reset();
    start();
    for (const auto& [name, content] : before) {
        std::ifstream in(work.path() / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << name;
    }
}

TEST_F(PanelConfigs, SettingIniWithoutConfigFilesRecreatesOnlyWhatIsMissing) {
    core::writePrivateProfileString(file("setting.ini"), "setting", "CurrentConfig", "3");
    core::writePrivateProfileString(file("UserConfig_2.ini"), "setting", "settingToVoice",
                                    "0000000000000000");
    start();
    // With setting.ini present, file 1 is created again, the zeros in file 2 are kept, and file 3
    // stays absent even though it is the selected one.
    EXPECT_EQ(config(1), "0f0f4f15bc2c2c3e");
    EXPECT_EQ(config(2), "0000000000000000");
    EXPECT_FALSE(core::fileExists(file("UserConfig_3.ini")));
    EXPECT_TRUE(checked(idc::kConfig3));
}

TEST_F(PanelConfigs, OnlyTheFourSingleDigitsSelectAConfiguration) {
    // The second value is the toggle expected to be on, 0 for none. A number parser could read 02
    // and 1x as 2 and 1, so they show that the text itself has to match.
    const std::pair<const char*, int> cases[] = {
        {"2", idc::kConfig2}, {"4", idc::kConfig4}, {"5", 0}, {"", 0}, {"02", 0}, {"1x", 0}};
    for (auto [value, toggle] : cases) {
        SCOPED_TRACE(value);
        TempFolder folder;
        core::writePrivateProfileString(folder.path() / "setting.ini", "setting", "CurrentConfig", value);
        core::PanelContext context{clock, desktop, driver, nullptr, libraryFolder, folder.path()};
        host::DialogHost h(core::mainDialogTemplate(), clock, desktop);
        core::CPembriHid_CtlDlg d(h, context);
        sim.setPresent(0);
        h.create();
        for (int id : {idc::kConfig1, idc::kConfig2, idc::kConfig3, idc::kConfig4})
            EXPECT_EQ(h.checked(id), id == toggle) << id;
    }
}

TEST_F(PanelConfigs, ChangesAreStoredInTheSelectedConfigurationOnly) {
    start();
    // setChecked runs no click handler, so two toggles can be on at once; with clicks, selecting
    // one configuration turns the former one off.
    host->setChecked(idc::kConfig1, false);
    host->setChecked(idc::kConfig2, true);
    host->setChecked(idc::kConfig4, true);
    spin(idc::kMonitorSpin, true);
    EXPECT_EQ(config(1), "0f0f4f15bc2c2c3e");
    // One step up makes byte 4 0xBD. Both selected files get the settings in effect, while file 1
    // is untouched.
    EXPECT_EQ(config(2), "0f0f4f15bd2c2c3e");
    EXPECT_EQ(config(4), "0f0f4f15bd2c2c3e");
    host->setChecked(idc::kConfig2, false);
    host->setChecked(idc::kConfig4, false);
    spin(idc::kMonitorSpin, true);  // no configuration selected: sent, stored nowhere
    EXPECT_EQ(sim.settings()[4], 0xBE);
    EXPECT_EQ(config(2), "0f0f4f15bd2c2c3e");
}

TEST_F(PanelConfigs, SelectingAConfigurationLoadsSendsAndRemembersIt) {
    start();
    // Upper-case digits and a top bit no control holds.
    core::writePrivateProfileString(file("UserConfig_3.ini"), "setting", "settingToVoice",
                                    "8F0F4FD51C2C2C3E");
    sim.clearOutputs();
    click(idc::kConfig3);
    EXPECT_EQ(current(), "3");
    EXPECT_TRUE(checked(idc::kConfig3));
    EXPECT_FALSE(checked(idc::kConfig1));
    EXPECT_EQ(text(idc::kMonitorField), "12");
    EXPECT_TRUE(checked(idc::kModeChat));
    // Byte 3 comes in as 0xD5 and is stored and sent as 0x15, without its two top bits, while byte
    // 0 keeps the top bit of 0x8F. The file is rewritten in lower case.
    EXPECT_EQ(config(3), "8f0f4f151c2c2c3e");
    const std::array<uint8_t, 8> sent{0x8F, 0x0F, 0x4F, 0x15, 0x1C, 0x2C, 0x2C, 0x3E};
    ASSERT_EQ(sim.commands().size(), 1u);
    EXPECT_EQ(sim.commands()[0], settingsReport(sent));

    click(idc::kConfig3);  // the selected one again: still on, reloaded and resent
    EXPECT_TRUE(checked(idc::kConfig3));
    EXPECT_EQ(sim.commands().size(), 2u);
}

TEST_F(PanelConfigs, ShortConfigurationTextReadsTheMissingDigitsAsZeros) {
    start();
    // Three digits: 0f makes byte 0, the single 0 and the thirteen digits that are not there read
    // as zeros, and selecting the file writes back all 16 digits.
    core::writePrivateProfileString(file("UserConfig_4.ini"), "setting", "settingToVoice", "0f0");
    click(idc::kConfig4);
    EXPECT_EQ(config(4), "0f00000000000000");
}

// A configuration file that holds no settings text has none of the user's to load: selecting it
// keeps the settings in effect, sends them and stores them, never a device silenced by zeros.
TEST_F(PanelConfigs, AConfigurationWithoutSettingsTextKeepsTheSettingsInEffect) {
    const struct {
        const char* what;
        const char* contents;
    } cases[] = {
        {"empty file", ""},
        {"key missing", "[setting]\nother=1\n[moshi]\nsettingToVoiceYing=1\n"},
        {"empty value", "[setting]\nsettingToVoice=\n"},
        {"blank value", "[setting]\nsettingToVoice=   \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A first start each time: fresh files, the device as it left the factory.
        dlg.reset();
        host.reset();
        for (const auto& e : std::filesystem::directory_iterator(work.path())) std::filesystem::remove_all(e);
        sim.reset();
        start();
        // Moves byte 4 from the factory's 0xBC to 0xBD; without this step, keeping the settings in
        // effect would look the same as loading the factory ones.
        spin(idc::kMonitorSpin, true);
        const std::array<uint8_t, 8> inEffect{0x0F, 0x0F, 0x4F, 0x15, 0xBD, 0x2C, 0x2C, 0x3E};
        ASSERT_EQ(lastSent(), inEffect);
        // The temporary stream is closed at the end of this statement, so the click reads the
        // complete file.
        std::ofstream(file("UserConfig_2.ini"), std::ios::trunc) << c.contents;
        sim.clearOutputs();
        click(idc::kConfig2);
        EXPECT_TRUE(checked(idc::kConfig2));
        EXPECT_EQ(current(), "2");
        ASSERT_EQ(sim.commands().size(), 1u);
        EXPECT_EQ(lastSent(), inEffect);
        EXPECT_EQ(sim.settings(), inEffect);
        EXPECT_EQ(config(2), "0f0f4f15bd2c2c3e");
        EXPECT_EQ(text(idc::kMonitorField), "13");
        EXPECT_TRUE(desktop.boxes.empty());
    }
}

TEST_F(PanelConfigs, HardwareResetWithConfigurationTwo) {
    start();
    // Leaves the settings away from the factory state, so that the mode and the enabled fields
    // checked below must come from the reset.
    click(idc::kModeSoftware);
    click(idc::kConfig2);
    sim.clearOutputs();
    core::writePrivateProfileString(file("UserConfig_2.ini"), "setting", "settingToVoice",
                                    "0000000000000000");
    click(idc::kHardwareReset);
    EXPECT_EQ(config(2), "0f0f4f15bc2c2c3e");
    EXPECT_EQ(config(2, "moshi", "settingToVoiceYing"), "2");
    EXPECT_EQ(current(), "2");
    EXPECT_EQ(sim.settings(), kHardwareBytes);
    EXPECT_TRUE(checked(idc::kModeSinging));
    EXPECT_TRUE(enabled(idc::kEffectTypeField));
    EXPECT_FALSE(enabled(idc::kDryField));
}

TEST_F(PanelConfigs, SoftwareResetWithConfigurationOne) {
    start();
    click(idc::kSoftwareReset);
    // Differs from the hardware reset in bytes 3, 4 and 6: 0x2C, 0x5C and 0xAC in place of 0x15,
    // 0xBC and 0x2C.
    EXPECT_EQ(config(1), "0f0f4f2c5c2cac3e");
    EXPECT_EQ(config(1, "moshi", "settingToVoiceYing"), "1");
    EXPECT_EQ(sim.settings(), (std::array<uint8_t, 8>{0x0F, 0x0F, 0x4F, 0x2C, 0x5C, 0x2C, 0xAC, 0x3E}));
    EXPECT_TRUE(checked(idc::kModeSoftware));
    EXPECT_TRUE(enabled(idc::kDryField));
    EXPECT_TRUE(checked(idc::kMicMute));
}

TEST_F(PanelConfigs, ResetCopiesAMissingSecondFileFirst) {
    start();
    spin(idc::kMonitorSpin, false);  // file 1 now differs from the factory text
    std::filesystem::remove(file("UserConfig_2.ini"));
    click(idc::kHardwareReset);
    // File 2 gets its copy of file 1 while that still holds 0xBB; copying after the reset would
    // give both files 0xBC.
    EXPECT_EQ(config(2), "0f0f4f15bb2c2c3e");
    EXPECT_EQ(config(1), "0f0f4f15bc2c2c3e");
}

TEST_F(PanelConfigs, ResetWithNoConfigurationSelectedChangesNothing) {
    start();
    // Clears the toggle without the click handler, which would load the configuration and leave
    // the toggle on.
    host->setChecked(idc::kConfig1, false);
    sim.clearOutputs();
    click(idc::kSoftwareReset);
    EXPECT_EQ(config(1), "0f0f4f15bc2c2c3e");
    EXPECT_EQ(config(1, "moshi", "settingToVoiceYing"), "1");
    EXPECT_TRUE(sim.commands().empty());
}

TEST_F(PanelConfigs, ReadOnlyConfigurationIsKeptAndTheUserIsToldOnce) {
    testsupport::shareWithOrdinaryUser(work.path());
    // Root may write a file whatever its mode, so the 0444 below only holds for an ordinary user.
    asOrdinaryUser([&] {
        start();
        ::chmod(file("UserConfig_1.ini").c_str(), 0444);
        const std::string before = testsupport::readFile(file("UserConfig_1.ini"));
        spin(idc::kMonitorSpin, true);
        EXPECT_EQ(lastSent()[4], 0xBD);  // the device gets the change all the same
        spin(idc::kMonitorSpin, true);
        // The second step goes on from the settings in effect; a reload of the protected file
        // would start from 0xBC again and give 0xBD.
        EXPECT_EQ(lastSent()[4], 0xBE);
        // A reset sends the factory bytes, not what the protected file holds.
        click(idc::kHardwareReset);
        EXPECT_EQ(lastSent(), kHardwareBytes);
        // The folder is writable, so the panel could have put a new file in place of this one;
        // content and mode together show that the user's file was left as it was.
        EXPECT_EQ(testsupport::readFile(file("UserConfig_1.ini")), before);
        EXPECT_EQ(std::filesystem::status(file("UserConfig_1.ini")).permissions(),
                  std::filesystem::perms(0444));
        expectOneSaveNotice(file("UserConfig_1.ini"));
    });
}

TEST_F(PanelConfigs, LinkedConfigurationStaysLinkedAndItsTargetTakesTheChange) {
    TempFolder shared;
    start();
    const std::filesystem::path preset = shared.path() / "preset.ini";
    std::filesystem::copy_file(file("UserConfig_1.ini"), preset);
    std::filesystem::remove(file("UserConfig_1.ini"));
    // The panel's path is now a link to a file in another folder. A writer that puts a new file in
    // place of the old one would replace the link and leave preset.ini unchanged.
    std::filesystem::create_symlink(preset, file("UserConfig_1.ini"));
    spin(idc::kMonitorSpin, true);
    EXPECT_TRUE(std::filesystem::is_symlink(file("UserConfig_1.ini")));
    EXPECT_EQ(readIni(preset, "setting", "settingToVoice"), "0f0f4f15bd2c2c3e");
    EXPECT_EQ(readIni(preset, "moshi", "settingToVoiceYing"), "1");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(PanelConfigs, UnwritableWorkingFolderNeverSendsZeros) {
    ::chmod(work.path().c_str(), 0555);
    asOrdinaryUser([&] {
        start();
        ASSERT_TRUE(dlg->deviceOpen());
        sim.clearOutputs();
        // The notice waits for the settings command: a box inside the wait would hold it up.
        desktop.onMessageBox = [&] {
            // Both checks run as the box appears, during the first spin below; the notice count at
            // the end proves that they ran.
            EXPECT_FALSE(dlg->commandPending());
            EXPECT_EQ(sim.commands().size(), 1u);
        };
        spin(idc::kMonitorSpin, true);
        const std::array<uint8_t, 8> changed{0x0F, 0x0F, 0x4F, 0x15, 0xBD, 0x2C, 0x2C, 0x3E};
        EXPECT_EQ(lastSent(), changed);
        // Configuration 2 has no file to load: the settings in effect stay and are sent.
        click(idc::kConfig2);
        EXPECT_TRUE(checked(idc::kConfig2));
        EXPECT_EQ(lastSent(), changed);
        click(idc::kHardwareReset);
        EXPECT_EQ(lastSent(), kHardwareBytes);
        EXPECT_EQ(sim.settings(), kHardwareBytes);
        // No attempt left a file behind, not even a temporary one.
        EXPECT_TRUE(std::filesystem::is_empty(work.path()));
        // File 1 is named because its store failed first; the failures with configuration 2
        // selected add no box.
        expectOneSaveNotice(file("UserConfig_1.ini"));
    });
}

}  // namespace
}  // namespace panel::test
