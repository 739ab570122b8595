// Handlers of the user controls: up-downs with their number fields, working modes, mutes and
// switches, and the push of switch and volume values to the virtual audio driver.
#include "panel/core/ControlIds.h"
#include "panel/core/PembriHidCtlDlg.h"

#include <algorithm>

namespace panel::core {

namespace ioctl = platform::vaudio::ioctl;

uint8_t CPembriHid_CtlDlg::volumeRequest(int field, int muteToggle) const {
    if (host_.checked(muteToggle)) return 0x00;
    // Clamped like the setting bytes, so a typed "16" cannot wrap to a quiet 0x10.
    const int n = std::clamp(fieldValue(field), 0, 15);
    return static_cast<uint8_t>((n << 4) | n);
}

void CPembriHid_CtlDlg::sendVolume(int field, int muteToggle, uint32_t code) {
    const uint8_t byte = volumeRequest(field, muteToggle);
    SendSysCmd(&byte, 1, code);
}

void CPembriHid_CtlDlg::sendSwitch(int toggle, uint32_t code) {
    const uint8_t byte = host_.checked(toggle) ? 0xFF : 0x00;
    SendSysCmd(&byte, 1, code);
}

void CPembriHid_CtlDlg::SetSpinAndReg(const host::NmUpDown& notify, int lower, int upper, int muteToggle,
                                      int field, uint32_t code) {
    if (m_bSpinBusy) return;
    m_bSpinBusy = true;
    const int delta = notify.delta;
    int v = parseDecimal(host_.text(field));
    if ((v == lower && delta < 0) || (v == upper && delta > 0)) {
        m_bSpinBusy = false;
        return;
    }
    v = std::clamp(v, lower, upper);
    if (delta > 0 && v < upper) ++v;
    if (delta < 0 && v > lower) --v;
    if (delta != 0) host_.setText(field, std::to_string(v));
    settingToMachine();
    if (muteToggle != 0) sendVolume(field, muteToggle, code);
    // Clicks that reached the queue after the wait's last dispatch (while the command gave up,
    // or while the driver was told) were made while this one ran: they are lost too, not
    // delivered once the flag is down.
    host_.discardUpDownClicks();
    m_bSpinBusy = false;
}

void CPembriHid_CtlDlg::OnDeltaposSpin1(const host::NmUpDown& n) {
    SetSpinAndReg(n, 0, 15, 0, idc::kMonitorField, 0);
}
void CPembriHid_CtlDlg::OnDeltaposSpin2(const host::NmUpDown& n) {
    SetSpinAndReg(n, 0, 15, idc::kMusicMute, idc::kMusicField, ioctl::kMusicVolume);
}
void CPembriHid_CtlDlg::OnDeltaposSpin4(const host::NmUpDown& n) {
    SetSpinAndReg(n, 0, 15, idc::kRecordMute, idc::kRecordField, ioctl::kRecordVolume);
}
void CPembriHid_CtlDlg::OnDeltaposSpin5(const host::NmUpDown& n) {
    SetSpinAndReg(n, 1, 6, 0, idc::kEffectTypeField, 0);
}
void CPembriHid_CtlDlg::OnDeltaposSpin6(const host::NmUpDown& n) {
    SetSpinAndReg(n, 1, 8, 0, idc::kEffectStrengthField, 0);
}
void CPembriHid_CtlDlg::OnDeltaposSpin7(const host::NmUpDown& n) {
    SetSpinAndReg(n, 0, 15, 0, idc::kEffectVolumeField,
                  0);  // wider than its up-down's range 1..8, on purpose
}
void CPembriHid_CtlDlg::OnDeltaposSpin8(const host::NmUpDown& n) {
    SetSpinAndReg(n, 1, 8, 0, idc::kDuckThresholdField,
                  0);  // narrower than its up-down's range 0..15, on purpose
}
void CPembriHid_CtlDlg::OnDeltaposSpin9(const host::NmUpDown& n) {
    SetSpinAndReg(n, 1, 8, 0, idc::kDuckSpeedField, 0);
}
void CPembriHid_CtlDlg::OnDeltaposSpin10(const host::NmUpDown& n) {
    SetSpinAndReg(n, 1, 8, 0, idc::kDuckLevelField, 0);
}

// The radio button has already moved when its handler runs, so the command carries the new mode.
void CPembriHid_CtlDlg::OnRadio0() {
    settingToMachine();
    EnableRuanFalse();
    EnableYingTrue();
}
void CPembriHid_CtlDlg::OnRadio1() {
    OnRadio0();
}
void CPembriHid_CtlDlg::OnRadio2() {
    OnRadio0();
}
void CPembriHid_CtlDlg::OnRadio_3() {
    OnRadio0();
}
void CPembriHid_CtlDlg::OnRadio_4() {
    OnRadio0();
}
void CPembriHid_CtlDlg::OnRadio_5() {
    settingToMachine();
    EnableRuanTrue();
    EnableYingFalse();
}

void CPembriHid_CtlDlg::OnCHECKjingyinhuatong() {
    settingToMachine();
}

void CPembriHid_CtlDlg::OnCHECKjingyinyinyue() {
    settingToMachine();
    sendVolume(idc::kMusicField, idc::kMusicMute, ioctl::kMusicVolume);
}

void CPembriHid_CtlDlg::OnCHECKjingyinluyin() {
    settingToMachine();
    sendVolume(idc::kRecordField, idc::kRecordMute, ioctl::kRecordVolume);
}

void CPembriHid_CtlDlg::OnCheck7() {
    if (!m_bIniSysVol) settingToMachine();
    sendSwitch(idc::kStereoMix, ioctl::kStereoMixSwitch);
}

void CPembriHid_CtlDlg::OnCHECKjingyingansheng() {
    if (!m_bIniSysVol) settingToMachine();
    sendVolume(idc::kDryField, idc::kDryMute, ioctl::kDryVolume);
}

void CPembriHid_CtlDlg::OnCHECKjingyinshisheng() {
    if (!m_bIniSysVol) settingToMachine();
    sendVolume(idc::kWetField, idc::kWetMute, ioctl::kWetVolume);
}

void CPembriHid_CtlDlg::OnBUTTONfuzhuhunyin() {
    if (!m_bIniSysVol) settingToMachine();
    sendVolume(idc::kAuxField, idc::kAuxMute, ioctl::kAuxVolume);
}

void CPembriHid_CtlDlg::OnCHECKfuzhuhunyin() {
    if (!m_bIniSysVol) settingToMachine();
    sendSwitch(idc::kAuxMix, ioctl::kAuxMixSwitch);
}

void CPembriHid_CtlDlg::OnBUTTONyinyuejingyin() {
    sendVolume(idc::kMusicField, idc::kSoftMusicMute, ioctl::kMusicVolume);
}

void CPembriHid_CtlDlg::IniSysVol() {
    m_bIniSysVol = true;
    OnCheck7();
    OnCHECKjingyingansheng();
    OnCHECKjingyinshisheng();
    OnBUTTONfuzhuhunyin();
    OnCHECKfuzhuhunyin();
    OnBUTTONyinyuejingyin();
    m_bIniSysVol = false;
}

}  // namespace panel::core
