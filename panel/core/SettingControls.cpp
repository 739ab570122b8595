// The setting bytes and the controls: showing eight bytes, and packing the controls into the
// settings command that is stored in the selected configurations and sent to the interface.
#include "panel/core/ControlIds.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/core/PrivateProfile.h"

namespace panel::core {

namespace {
// The position in this list is the mode number in the setting bytes, for showing as well as for
// packing, so the order must not change.
constexpr int kModeButtons[] = {idc::kModeMusic,   idc::kModeChat,     idc::kModeListenWet,
                                idc::kModeSinging, idc::kModeShouting, idc::kModeSoftware};
// Position n - 1 belongs to configuration n, the number that configPath takes.
constexpr int kConfigToggles[] = {idc::kConfig1, idc::kConfig2, idc::kConfig3, idc::kConfig4};
}  // namespace

// Reads eight bytes from `setting`, so the caller must supply at least that many. It fills the
// controls and does not itself save or send anything.
void CPembriHid_CtlDlg::test(const uint8_t* setting) {
    SettingBytes bytes;
    std::copy_n(setting, bytes.size(), bytes.begin());
    const SettingFields f = unpackSettings(bytes);
    auto number = [this](int id, int value) { host_.setText(id, std::to_string(value)); };

    number(idc::kDuckSpeedField, f.duckSpeed);
    number(idc::kDryField, f.dryVolume);
    number(idc::kWetField, f.wetVolume);
    number(idc::kAuxField, f.auxVolume);
    host_.setChecked(idc::kDryMute, f.dryMute);
    host_.setChecked(idc::kWetMute, f.wetMute);
    host_.setChecked(idc::kAuxMix, f.auxMix);
    host_.setChecked(idc::kAuxMute, f.auxMute);
    number(idc::kDuckLevelField, f.duckLevel);
    number(idc::kDuckThresholdField, f.duckThreshold);
    if (f.mode <= 4) {
        EnableYingTrue();
        EnableRuanFalse();
    } else if (f.mode == 5) {
        EnableYingFalse();
        EnableRuanTrue();
    }
    // Modes 6 and 7 name no button: the buttons and groups stay as they are.
    if (f.mode <= 5)
        for (int i = 0; i < 6; ++i) host_.setChecked(kModeButtons[i], i == f.mode);
    number(idc::kEffectStrengthField, f.effectStrength);
    number(idc::kEffectTypeField, f.effectType);
    number(idc::kRecordField, f.recordVolume);
    number(idc::kEffectVolumeField, f.effectVolume);
    number(idc::kMonitorField, f.monitorVolume);
    number(idc::kMusicField, f.musicVolume);
    host_.setChecked(idc::kStereoMix, f.stereoMix);
    host_.setChecked(idc::kRecordMute, f.recordMute);
    host_.setChecked(idc::kMusicMute, f.musicMute);
    host_.setChecked(idc::kMicMute, f.micMute);
}

void CPembriHid_CtlDlg::settingToMachine() {
    // A change made while a command waits is stored now and sent when that wait is over.
    const bool nested = m_bCommandPending;
    // A handler dispatched during the wait in SendCommandJY can call this method again. That inner
    // call stores its change, sets the deferred flag and returns; the outer call then goes round
    // once more and sends what the controls show by then, so several changes made in one wait
    // share one further command.
    do {
        // Cleared before the controls are read: a change that arrives during the send below sets
        // it again and so is not lost.
        m_bSettingsDeferred = false;
        SettingFields f;
        f.dryVolume = fieldValue(idc::kDryField);
        f.wetVolume = fieldValue(idc::kWetField);
        f.auxVolume = fieldValue(idc::kAuxField);
        f.dryMute = host_.checked(idc::kDryMute);
        f.wetMute = host_.checked(idc::kWetMute);
        f.auxMix = host_.checked(idc::kAuxMix);
        f.auxMute = host_.checked(idc::kAuxMute);
        f.effectStrength = fieldValue(idc::kEffectStrengthField);
        f.effectType = fieldValue(idc::kEffectTypeField);
        f.monitorVolume = fieldValue(idc::kMonitorField);
        // With no button checked the mode stays 0; otherwise the first checked button in list
        // order decides.
        f.mode = 0;
        for (int i = 0; i < 6; ++i)
            if (host_.checked(kModeButtons[i])) {
                f.mode = i;
                break;
            }
        f.stereoMix = host_.checked(idc::kStereoMix);
        f.recordVolume = fieldValue(idc::kRecordField);
        f.duckSpeed = fieldValue(idc::kDuckSpeedField);
        f.recordMute = host_.checked(idc::kRecordMute);
        f.effectVolume = fieldValue(idc::kEffectVolumeField);
        f.duckThreshold = fieldValue(idc::kDuckThresholdField);
        f.micMute = host_.checked(idc::kMicMute);
        f.musicVolume = fieldValue(idc::kMusicField);
        f.duckLevel = fieldValue(idc::kDuckLevelField);
        f.musicMute = host_.checked(idc::kMusicMute);

        // Packing clamps the values typed into the fields, so the files and the command carry the
        // same legal bytes.
        const SettingBytes d = packSettings(f);
        m_settingToVoice[0] = 0x60;
        // The setting bytes take places 1 to 8, between the command byte and the last byte.
        std::copy(d.begin(), d.end(), m_settingToVoice + 1);
        m_settingToVoice[9] = 0;

        // Saving comes before sending, so the selected configurations get the change even if the
        // command fails or has to wait. With several toggles checked each of their files gets the
        // same text; with none checked no file is written.
        const std::string text = settingsToConfigText(d);
        for (int n = 1; n <= 4; ++n)
            if (host_.checked(kConfigToggles[n - 1]))
                saveProfileString(configPath(n), "setting", "settingToVoice", text);

        // Uses the state from the method's start. Sending here would start a command inside
        // another's wait, which is refused.
        if (nested) {
            m_bSettingsDeferred = true;
            return;
        }
        // The code passed is 0x60 & 0x3F = 0x20, while the command itself keeps 0x60. A failure
        // leads to a 5 ms pause and no repeat from here; the loop goes on only for a deferred
        // change, and not once the program is exiting.
        if (!SendCommandJY(m_settingToVoice[0] & 0x3F, m_settingToVoice)) host_.clock().sleep(5);
    } while (m_bSettingsDeferred && !m_bExit);
}

// Reads the control's current text. An empty field gives 0, which packSettings raises to 1 for the
// fields that start at 1.
int CPembriHid_CtlDlg::fieldValue(int field) const {
    return parseDecimal(host_.text(field));
}

// Number 1 gives UserConfig_1.ini in the working folder.
std::filesystem::path CPembriHid_CtlDlg::configPath(int number) const {
    return iniPath("UserConfig_" + std::to_string(number) + ".ini");
}

}  // namespace panel::core
