#pragma once
// The panel's one window and the owner of all its state: the controls of template 102, the
// loaded device-control library, the device link and its request/reply protocol, the setting
// bytes, the control handlers, the user configurations, the virtual-driver paths and the
// notification-area icon. Its operations are split over several source files by concern.
#include "panel/core/PanelContext.h"
#include "panel/core/Protocol.h"
#include "panel/core/SettingBytes.h"
#include "panel/core/TrayIcon.h"
#include "panel/host/Dialog.h"
#include "platform/hid/PembriLibrary.h"
#include "platform/vaudio/VirtualAudioDriver.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace panel::core {

// The registered message that announces a restarted taskbar.
uint32_t taskbarCreatedMessage();

// A control the dialog keeps a handle of (bound by DoDataExchange).
struct BoundControl {
    int id = 0;
};

class CPembriHid_CtlDlg : public host::Dialog {
public:
    CPembriHid_CtlDlg(host::DialogHost& host, const PanelContext& context);
    ~CPembriHid_CtlDlg() override;

    intptr_t windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- main dialog ----
    void DoDataExchange();
    bool OnInitDialog() override;
    void fontSet();
    void EnableYingTrue();
    void EnableYingFalse();
    void EnableRuanTrue();
    void EnableRuanFalse();
    void EnableWindowTRUE();
    void EnableWindowFALSE();
    void OnSysCommand(uint32_t id, intptr_t lParam) override;
    void OnPaint() override;
    int OnQueryDragIcon() const { return m_hIcon; }
    // Text colour for a control, as 0xRRGGBB; empty for the default.
    std::optional<uint32_t> OnCtlColor(int controlId) const;
    void OnOK() override {}
    void OnDestroy() override {}
    intptr_t OnTaskBarCreated(uintptr_t wParam, intptr_t lParam);
    intptr_t OnTrayNotification(uintptr_t wParam, intptr_t lParam);

    // ---- device link and protocol ----
    void OnRegisterHIDClass();
    void OnOpenDevice();
    bool IniDev41();
    void OnCloseDevice();
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnHIDInput(uintptr_t wParam, intptr_t lParam);
    bool SendCommandJY(uint8_t code, uint8_t* command);
    bool RecvCommandJY(uint8_t sub, uint8_t* command);

    // ---- setting bytes ----
    void test(const uint8_t* setting);
    void settingToMachine();

    // ---- control handlers ----
    void SetSpinAndReg(const host::NmUpDown& notify, int lower, int upper, int muteToggle, int field,
                       uint32_t code);
    void OnDeltaposSpin1(const host::NmUpDown& n);
    void OnDeltaposSpin2(const host::NmUpDown& n);
    void OnDeltaposSpin4(const host::NmUpDown& n);
    void OnDeltaposSpin5(const host::NmUpDown& n);
    void OnDeltaposSpin6(const host::NmUpDown& n);
    void OnDeltaposSpin7(const host::NmUpDown& n);
    void OnDeltaposSpin8(const host::NmUpDown& n);
    void OnDeltaposSpin9(const host::NmUpDown& n);
    void OnDeltaposSpin10(const host::NmUpDown& n);
    void OnRadio0();
    void OnRadio1();
    void OnRadio2();
    void OnRadio_3();
    void OnRadio_4();
    void OnRadio_5();
    void OnCHECKjingyinhuatong();
    void OnCHECKjingyinyinyue();
    void OnCHECKjingyinluyin();
    void OnCheck7();
    void OnCHECKjingyingansheng();
    void OnCHECKjingyinshisheng();
    void OnBUTTONfuzhuhunyin();
    void OnCHECKfuzhuhunyin();
    void OnBUTTONyinyuejingyin();
    void IniSysVol();
    int AfxMessageBox(const std::string& text);

    // ---- user configurations and factory resets ----
    void IniOperation();
    void OnBUTTONchangyong1();
    void OnBUTTONchangyong2();
    void OnBUTTONchangyong3();
    void OnBUTTONchangyong4();
    void SetRuanOrYing(int mode);
    void OnBUTTONchangyong();
    void OnBUTTONchangruan();

    // ---- virtual audio driver ----
    std::string GetDeviceHandle(const platform::vaudio::Guid& interfaceClass);
    int SendSysCmd(const uint8_t* data, int length, uint32_t code);
    void SetSysFileState(const std::string& name);

    // ---- tray menu ----
    void OnMenuitem32771();

    // ---- state, for a front end and for tests ----
    bool deviceOpen() const { return m_bDeviceOpen; }
    bool deviceRemoved() const { return m_bDeviceRemoved; }
    bool exiting() const { return m_bExit; }
    bool commandPending() const { return m_bCommandPending; }
    const SettingBytes& setting() const { return m_setting; }
    const std::array<std::string, 8>& sysPaths() const { return m_strSysPath; }
    const CTrayIcon& trayIcon() const { return m_trayIcon; }
    const std::filesystem::path& workingFolder() const { return m_workingFolder; }
    std::optional<host::Point> paintedIconAt() const { return m_paintedIconAt; }

protected:
    bool OnCommand(uint16_t id, uint16_t code) override;
    intptr_t OnNotify(const host::NmHdr& header, intptr_t lParam) override;

private:
    // One wait cycle of a command: steps of {10 ms; dispatch at most one message} until a
    // reply arrived or `minimum` ms have passed since t0. False when a quit message was taken
    // (it is posted again for the message loop) or the dialog was ended: the program counts as
    // exiting.
    bool waitCycle(uint32_t t0, uint32_t minimum);
    void sendReport(const Report& report);
    void sendAcknowledgement();
    void postOpenClick();
    // `stored`: the bytes just written into the configuration's file, used as they are rather
    // than read back (the file may not have taken them); null reads the file.
    void selectConfiguration(int number, const SettingBytes* stored = nullptr);
    void factoryReset(const SettingBytes& bytes, int mode);
    // Writes one INI value for the user's settings; a failure is told to the user (once).
    void saveProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                           std::string_view value);
    void OnSaveNotice();
    int fieldValue(int field) const;
    uint8_t volumeRequest(int field, int muteToggle) const;
    void sendVolume(int field, int muteToggle, uint32_t code);
    void sendSwitch(int toggle, uint32_t code);
    std::filesystem::path iniPath(const std::string& name) const { return m_workingFolder / name; }
    std::filesystem::path configPath(int number) const;
    static void deliverReport(void* context, uint32_t message, uintptr_t wParam, const uint8_t* report,
                              uint32_t length);

    platform::vaudio::DriverAccess& m_driver;
    DeviceNotifier* m_notifier;
    std::filesystem::path m_libraryFolder;
    std::filesystem::path m_workingFolder;
    PembriMonitorTarget m_monitorTarget{};

    // Members in the order the dialog declares them.
    std::optional<host::Font> m_pLabelFont;
    std::optional<host::Font> m_pValueFont;
    BoundControl m_listLog, m_btnClose, m_btnOpen, m_spinMusic, m_spinMonitor, m_webBrowser;
    int m_hIcon = 0;
    bool m_bDeviceOpen = false;
    std::array<uint8_t, 16> m_replyBuf{};
    Report m_reportBuf{};
    bool m_bSpinBusy = false;
    bool m_bReplyArrived = false;
    SettingBytes m_setting{};
    uint8_t m_expectedCode = 0;
    platform::hid::PembriLibrary m_hDll;
    bool m_bExit = false;
    bool m_bDeviceRemoved = false;
    CTrayIcon m_trayIcon;
    std::array<std::string, 8> m_strSysPath{};
    bool m_bIniSysVol = false;

    // The settings command that settingToMachine builds.
    uint8_t m_settingToVoice[10] = {};
    // One command awaits its reply at a time: a command started inside another's wait is
    // refused, and a settings change made meanwhile is sent once the wait is over.
    bool m_bCommandPending = false;
    bool m_bSettingsDeferred = false;
    std::optional<host::Point> m_paintedIconAt;
    // The first settings file that could not be written, and whether the user has been told;
    // the notice comes once per run.
    std::filesystem::path m_unsavedFile;
    bool m_bSaveNoticePosted = false;
};

}  // namespace panel::core
