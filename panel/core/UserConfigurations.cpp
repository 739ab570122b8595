// The four user configurations, the first-run files and the two factory resets.
#include "panel/core/ControlIds.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/core/PrivateProfile.h"

namespace panel::core {

namespace {
constexpr int kConfigToggles[] = {idc::kConfig1, idc::kConfig2, idc::kConfig3, idc::kConfig4};
constexpr SettingBytes kHardwareFactory{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
constexpr SettingBytes kSoftwareFactory{0x0F, 0x0F, 0x4F, 0xAC, 0x5C, 0x2C, 0xAC, 0x3E};
}  // namespace

void CPembriHid_CtlDlg::IniOperation() {
    const auto settingIni = iniPath("setting.ini");
    if (!fileExists(settingIni)) {
        writePrivateProfileString(settingIni, "setting", "CurrentConfig", "1");
        host_.setChecked(idc::kConfig1, true);
    }
    if (fileExists(configPath(1))) return;
    writePrivateProfileString(configPath(1), "setting", "settingToVoice",
                              settingsToConfigText(kHardwareFactory));
    writePrivateProfileString(configPath(1), "moshi", "settingToVoiceYing", "1");
    if (!fileExists(configPath(2)))
        for (int n = 2; n <= 4; ++n) copyFileReplacing(configPath(1), configPath(n));
}

void CPembriHid_CtlDlg::selectConfiguration(int number, const SettingBytes* stored) {
    for (int n = 1; n <= 4; ++n) host_.setChecked(kConfigToggles[n - 1], n == number);
    if (stored) {
        test(stored->data());
    } else if (const std::optional<std::string> text =
                   readPrivateProfileString(configPath(number), "setting", "settingToVoice", "", 128);
               text && !text->empty()) {
        test(configTextToSettings(*text).data());
    }
    // A file that cannot be read, or holds no settings text (empty, or without the key), holds
    // no settings of the user's: the controls keep the ones in effect, which are stored into it
    // (where it can be written) and sent. Read as bytes, such a file would silence the device.
    settingToMachine();
    saveProfileString(iniPath("setting.ini"), "setting", "CurrentConfig", std::to_string(number));
}

void CPembriHid_CtlDlg::OnBUTTONchangyong1() {
    selectConfiguration(1);
}
void CPembriHid_CtlDlg::OnBUTTONchangyong2() {
    selectConfiguration(2);
}
void CPembriHid_CtlDlg::OnBUTTONchangyong3() {
    selectConfiguration(3);
}
void CPembriHid_CtlDlg::OnBUTTONchangyong4() {
    selectConfiguration(4);
}

void CPembriHid_CtlDlg::SetRuanOrYing(int mode) {
    int selected = 0;
    for (int n = 1; n <= 4; ++n)
        if (host_.checked(kConfigToggles[n - 1])) selected = n;
    if (selected == 0) return;
    saveProfileString(configPath(selected), "moshi", "settingToVoiceYing", std::to_string(mode));
}

void CPembriHid_CtlDlg::factoryReset(const SettingBytes& bytes, int mode) {
    if (!fileExists(configPath(2))) copyFileReplacing(configPath(1), configPath(2));
    const std::string text = settingsToConfigText(bytes);
    for (int n = 1; n <= 4; ++n) {
        if (!host_.checked(kConfigToggles[n - 1])) continue;
        saveProfileString(configPath(n), "setting", "settingToVoice", text);
        // The factory bytes go to the device as they are, whether or not the file took them.
        selectConfiguration(n, &bytes);  // turns the others off: at most one configuration is reset
    }
    SetRuanOrYing(mode);
}

void CPembriHid_CtlDlg::OnBUTTONchangyong() {
    factoryReset(kHardwareFactory, 2);
}
void CPembriHid_CtlDlg::OnBUTTONchangruan() {
    factoryReset(kSoftwareFactory, 1);
}

}  // namespace panel::core
