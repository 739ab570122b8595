// The main dialog itself: construction, message routing, start-up, fonts, enable groups,
// system commands, painting and the tray icon's hooks.
#include "panel/core/PembriHidCtlDlg.h"

#include "panel/core/ControlIds.h"
#include "panel/core/PrivateProfile.h"
#include "panel/core/Resources.h"

namespace panel::core {

using namespace panel::host;

// The static local registers the name on the first call and reuses the number afterwards, so
// windowProc can call this for each message at little cost.
uint32_t taskbarCreatedMessage() {
    static const uint32_t message = registerWindowMessage("TaskbarCreated");
    return message;
}

namespace {
// Registered during static initialisation, before any window exists.
[[maybe_unused]] const uint32_t kTaskbarCreatedAtStart = taskbarCreatedMessage();

// Shared by EnableWindowTRUE and EnableWindowFALSE. The arrows are left out on purpose of neither
// list being complete: a control added here is switched both ways, while the arrows are switched
// on by EnableYingTrue or EnableRuanTrue.
constexpr int kAllUserControls[] = {idc::kDuckSpeedField,
                                    idc::kDuckLevelField,
                                    idc::kDuckThresholdField,
                                    idc::kModeMusic,
                                    idc::kModeChat,
                                    idc::kModeListenWet,
                                    idc::kModeSinging,
                                    idc::kModeShouting,
                                    idc::kModeSoftware,
                                    idc::kEffectStrengthField,
                                    idc::kEffectTypeField,
                                    idc::kRecordField,
                                    idc::kEffectVolumeField,
                                    idc::kMonitorField,
                                    idc::kMusicField,
                                    idc::kMicMute,
                                    idc::kMusicMute,
                                    idc::kRecordMute,
                                    idc::kConfig1,
                                    idc::kConfig2,
                                    idc::kConfig3,
                                    idc::kConfig4,
                                    idc::kSoftwareReset,
                                    idc::kHardwareReset,
                                    idc::kAuxMute,
                                    idc::kStereoMix};
}  // namespace

// The monitor target gets the host, not the dialog, as its context. A report therefore goes to the
// host's queue first and reaches the dialog only through windowProc. The host must outlive any
// delivery.
CPembriHid_CtlDlg::CPembriHid_CtlDlg(DialogHost& host, const PanelContext& context)
    : Dialog(host),
      m_driver(context.driver),
      m_notifier(context.notifier),
      m_libraryFolder(context.libraryFolder),
      m_workingFolder(context.workingFolder) {
    m_hIcon = idc::kMainIcon;
    m_monitorTarget.context = &host_;
    m_monitorTarget.deliver = &CPembriHid_CtlDlg::deliverReport;
}

// The exit flag goes up before the library is unloaded, and unloading comes last in the body,
// while the other members still exist.
CPembriHid_CtlDlg::~CPembriHid_CtlDlg() {
    m_bExit = true;
    m_pLabelFont.reset();
    m_pValueFont.reset();
    m_hDll.unload();
}

void CPembriHid_CtlDlg::deliverReport(void* context, uint32_t message, uintptr_t wParam,
                                      const uint8_t* report, uint32_t length) {
    // Called from the library, possibly on its own thread: copy the report into the queue.
    uint8_t bytes[16] = {};
    // The posted block is always 16 bytes long. A 9-byte report is followed by 7 zeros, a 64-byte
    // one is cut to its first 16, and a null report arrives as 16 zeros.
    if (report) std::copy_n(report, std::min<uint32_t>(length, 16), bytes);
    static_cast<DialogHost*>(context)->postData(message, wParam, bytes, sizeof bytes);
}

// Sorts out the panel's own messages and leaves the rest to the base class. The taskbar message
// gets its number at run time, so it cannot be a case label and the tests form a chain of ifs.
intptr_t CPembriHid_CtlDlg::windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // WindowProc with a capital W is a separate method that handles device changes; the two names
    // differ only in that letter.
    if (message == WM_DEVICECHANGE) return WindowProc(message, wParam, lParam);
    if (message == kInputReportMessage) {
        OnHIDInput(wParam, lParam);
        return 0;
    }
    if (message == kTrayCallbackMessage) return OnTrayNotification(wParam, lParam);
    if (message == kSaveNoticeMessage) {
        OnSaveNotice();
        return 0;
    }
    if (message == taskbarCreatedMessage()) return OnTaskBarCreated(wParam, lParam);
    return Dialog::windowProc(message, wParam, lParam);
}

bool CPembriHid_CtlDlg::OnCommand(uint16_t id, uint16_t code) {
    // Other notifications, such as edits in a text field, end here without reaching the base
    // class. Only clicks are passed on for ids that have no case below.
    if (code != BN_CLICKED) return false;
    switch (id) {
        case idc::kOpenDevice:
            OnOpenDevice();
            return true;
        case idc::kCloseDevice:
            OnCloseDevice();
            return true;
        case idc::kModeMusic:
            OnRadio0();
            return true;
        case idc::kModeChat:
            OnRadio1();
            return true;
        case idc::kModeListenWet:
            OnRadio2();
            return true;
        case idc::kModeSinging:
            OnRadio_3();
            return true;
        case idc::kModeShouting:
            OnRadio_4();
            return true;
        case idc::kModeSoftware:
            OnRadio_5();
            return true;
        case idc::kStereoMix:
            OnCheck7();
            return true;
        case idc::kMicMute:
            OnCHECKjingyinhuatong();
            return true;
        case idc::kMusicMute:
            OnCHECKjingyinyinyue();
            return true;
        case idc::kRecordMute:
            OnCHECKjingyinluyin();
            return true;
        case idc::kConfig1:
            OnBUTTONchangyong1();
            return true;
        case idc::kConfig2:
            OnBUTTONchangyong2();
            return true;
        case idc::kConfig3:
            OnBUTTONchangyong3();
            return true;
        case idc::kConfig4:
            OnBUTTONchangyong4();
            return true;
        case idc::kHardwareReset:
            OnBUTTONchangyong();
            return true;
        case idc::kSoftwareReset:
            OnBUTTONchangruan();
            return true;
        // This command also passes the click test above, because a menu command carries the
        // notification code 0, which is the value of BN_CLICKED.
        case idc::kExitCommand:
            OnMenuitem32771();
            return true;
        default:
            return Dialog::OnCommand(id, code);
    }
}

intptr_t CPembriHid_CtlDlg::OnNotify(const NmHdr& header, intptr_t lParam) {
    // This test must come before the cast below: only UDN_DELTAPOS guarantees that lParam points
    // to the longer up-down structure instead of a bare header.
    if (header.code != UDN_DELTAPOS) return 0;
    const NmUpDown& n = *reinterpret_cast<const NmUpDown*>(lParam);
    switch (header.idFrom) {
        case idc::kMonitorSpin:
            OnDeltaposSpin1(n);
            break;
        case idc::kMusicSpin:
            OnDeltaposSpin2(n);
            break;
        case idc::kRecordSpin:
            OnDeltaposSpin4(n);
            break;
        case idc::kEffectTypeSpin:
            OnDeltaposSpin5(n);
            break;
        case idc::kEffectStrengthSpin:
            OnDeltaposSpin6(n);
            break;
        case idc::kEffectVolumeSpin:
            OnDeltaposSpin7(n);
            break;
        case idc::kDuckThresholdSpin:
            OnDeltaposSpin8(n);
            break;
        case idc::kDuckSpeedSpin:
            OnDeltaposSpin9(n);
            break;
        case idc::kDuckLevelSpin:
            OnDeltaposSpin10(n);
            break;
        // Arrows without a case, such as those of the dry, wet and auxiliary volumes, are ignored.
        default:
            break;
    }
    // By the Win32 rule for UDN_DELTAPOS, zero lets the control go on with its own position
    // change; a nonzero result would block it.
    return 0;
}

// Only ties the member controls to their ids; no values move between controls and members.
// OnInitDialog calls it first, so the members are usable in all later steps.
void CPembriHid_CtlDlg::DoDataExchange() {
    m_spinMusic.id = idc::kMusicSpin;
    m_spinMonitor.id = idc::kMonitorSpin;
    m_webBrowser.id = idc::kWebBrowser;
    m_listLog.id = idc::kLogList;
    m_btnClose.id = idc::kCloseDevice;
    m_btnOpen.id = idc::kOpenDevice;
}

// Start-up in a fixed order: bind the controls, load the library, fill the texts, disable
// everything, restore the saved choice, set ranges, size the window, add the tray icon, and post
// the click that opens the device.
bool CPembriHid_CtlDlg::OnInitDialog() {
    DoDataExchange();
    host_.setIcon(m_hIcon, true);
    host_.setIcon(m_hIcon, false);

    // Without the library, start-up ends here with quit code 0 posted. None of the later steps
    // run, so there is no tray icon and no attempt to open a device.
    if (!m_hDll.load(m_libraryFolder)) {
        AfxMessageBox("加载RIZOZAVAZIZEZ.dll失败");
        host_.postQuit(0);
        return false;
    }

    const auto settingIni = iniPath("setting.ini");
    host_.setText(idc::kPostLine, getPrivateProfileString(settingIni, "setting", "post", "", 501));
    host_.setText(idc::kNoticeLine, getPrivateProfileString(settingIni, "setting", "notice", "", 501));

    // USB vendor and product ids are 16-bit numbers, which take at most four hexadecimal digits.
    host_.limitText(idc::kVendorField, 4);
    host_.setText(idc::kVendorField, g_strVID);
    host_.limitText(idc::kProductField, 4);
    host_.setText(idc::kProductField, g_strPID);

    // Clears the reply state before the posted click can open the device, so that no stale reply
    // is taken for a fresh one.
    m_replyBuf.fill(0);
    m_bReplyArrived = false;

    OnRegisterHIDClass();
    // The controls start disabled because no device is open yet; opening waits for the click
    // posted at the end.
    EnableWindowFALSE();

    // Only the exact texts "1" to "4" press a button. A missing key, "5" or "01" leaves all four
    // up.
    const std::string current = getPrivateProfileString(settingIni, "setting", "CurrentConfig", "", 128);
    if (current == "1")
        host_.setChecked(idc::kConfig1, true);
    else if (current == "2")
        host_.setChecked(idc::kConfig2, true);
    else if (current == "3")
        host_.setChecked(idc::kConfig3, true);
    else if (current == "4")
        host_.setChecked(idc::kConfig4, true);

    host_.setRange(idc::kMonitorSpin, 0, 15);
    host_.setRange(idc::kMusicSpin, 0, 15);
    host_.setRange(idc::kRecordSpin, 0, 15);
    host_.setRange(idc::kEffectTypeSpin, 1, 6);
    host_.setRange(idc::kEffectStrengthSpin, 1, 8);
    // These two ranges differ on purpose from the bounds their handlers keep (effect volume
    // 0..15, ducking threshold 1..8): a range only sets which way the arrows count, and the
    // handlers decide the value.
    host_.setRange(idc::kEffectVolumeSpin, 1, 8);
    host_.setRange(idc::kDuckThresholdSpin, 0, 15);
    host_.setRange(idc::kDuckSpeedSpin, 1, 8);
    host_.setRange(idc::kDuckLevelSpin, 1, 8);
    host_.setRange(idc::kDrySpin, 0, 15);
    host_.setRange(idc::kWetSpin, 0, 15);
    host_.setRange(idc::kAuxSpin, 0, 15);

    // Puts the window at the screen's origin with a provisional size. The crop below uses screen
    // coordinates as a width and a height, which is right only while the window sits at 0, 0.
    host_.setWindowPos(Rect{0, 0, 1100, 900});
    fontSet();
    IniOperation();

    // Crop to the user area: as wide as the mode frame plus an equal margin, down to row 368.
    const Rect frame = host_.controlScreenRect(idc::kModeFrame);
    // The client origin's y adds the height of the title bar and border. If the client area starts
    // at 30 and 368 rows make 600 pixels, the edge is 630 and the window becomes 640 high with the
    // extra 10.
    const int lowerEdge = host_.clientOrigin().y + host_.duToPixels(DuRect{0, 368, 0, 0}).top;
    // The frame's left edge is its distance from the window's edge, so adding it to the right edge
    // repeats that margin: a frame from 15 to 430 gives a width of 445.
    host_.setWindowPos(Rect{0, 0, frame.right + frame.left, lowerEdge + 10});

    host_.setTitle(g_cstrTitle);
    m_trayIcon.Create(&host_, kTrayCallbackMessage, kTrayTip, m_hIcon, idc::kTrayIconId);

    for (int id : {idc::kVendorField, idc::kProductField, idc::kOpenDevice, idc::kCloseDevice,
                   idc::kCommandField, idc::kSendButton, idc::kGet4102Button, idc::kSendB})
        host_.show(id, false);

    // Opens the device once the message loop runs, right after the window has appeared.
    postOpenClick();
    return true;
}

// Sends a press and then a release to the hidden button, which turns the pair into a click, so the
// device opens through OnCommand and OnOpenDevice as if the user had pressed it. Posting lets
// OnInitDialog return first; the order of the two messages matters.
void CPembriHid_CtlDlg::postOpenClick() {
    host_.post(WM_LBUTTONDOWN, 0, 0, idc::kOpenDevice);
    host_.post(WM_LBUTTONUP, 0, 0, idc::kOpenDevice);
}

// Defines both font roles before any control is given one. The members keep the fonts until the
// destructor resets them.
void CPembriHid_CtlDlg::fontSet() {
    m_pLabelFont = Font{"Arial", 16, 700};
    m_pValueFont = Font{"Arial", 24, 700};
    host_.defineFont(FontRole::Label, *m_pLabelFont);
    host_.defineFont(FontRole::Value, *m_pValueFont);
    for (int id : {idc::kMonitorField, idc::kMusicField, idc::kRecordField, idc::kEffectTypeField,
                   idc::kEffectStrengthField, idc::kEffectVolumeField, idc::kDuckThresholdField,
                   idc::kDuckSpeedField, idc::kDuckLevelField, idc::kCommandField})
        host_.setFont(id, FontRole::Value);
    // The dry, wet and auxiliary number fields are in this list, so they get the 16-unit label
    // font, while the other number fields get the 24-unit value font.
    for (int id : {idc::kMonitorLabel,
                   idc::kMusicLabel,
                   idc::kRecordLabel,
                   idc::kEffectTypeLabel,
                   idc::kEffectStrengthLabel,
                   idc::kEffectVolumeLabel,
                   idc::kDuckThresholdLabel,
                   idc::kDuckSpeedLabel,
                   idc::kDuckLevelLabel,
                   idc::kMicMute,
                   idc::kMusicMute,
                   idc::kRecordMute,
                   idc::kHardwareReset,
                   idc::kConfig1,
                   idc::kConfig2,
                   idc::kConfig3,
                   idc::kConfig4,
                   idc::kConfigFrame,
                   idc::kSoftwareReset,
                   idc::kModeMusic,
                   idc::kModeListenWet,
                   idc::kModeSinging,
                   idc::kModeChat,
                   idc::kModeShouting,
                   idc::kModeSoftware,
                   idc::kStereoMix,
                   idc::kModeFrame,
                   idc::kHardwareFrame,
                   idc::kDryLabel,
                   idc::kWetLabel,
                   idc::kAuxLabel,
                   idc::kDryField,
                   idc::kWetField,
                   idc::kAuxField,
                   idc::kSoftwareFrame,
                   idc::kDryMute,
                   idc::kWetMute,
                   idc::kAuxMix,
                   idc::kSoftMusicMute,
                   idc::kMicOff,
                   idc::kAuxMute,
                   idc::kPostLine,
                   idc::kNoticeLine})
        host_.setFont(id, FontRole::Label);
}

// Switches on the hardware group's fields and arrows, plus the arrows for monitor, music and
// record volume. It also sets the captions of two mute buttons, which stay until EnableRuanTrue
// replaces them, since neither of the disabling methods touches them.
void CPembriHid_CtlDlg::EnableYingTrue() {
    for (int id :
         {idc::kDuckSpeedField, idc::kDuckLevelField, idc::kDuckThresholdField, idc::kEffectStrengthField,
          idc::kEffectTypeField, idc::kEffectVolumeField, idc::kMonitorSpin, idc::kMusicSpin,
          idc::kRecordSpin, idc::kEffectTypeSpin, idc::kEffectStrengthSpin, idc::kEffectVolumeSpin,
          idc::kDuckThresholdSpin, idc::kDuckSpeedSpin, idc::kDuckLevelSpin})
        host_.enable(id, true);
    host_.setText(idc::kRecordMute, "录音静音(关麦)");
    host_.setText(idc::kMusicMute, "音乐监听静音");
}

// Disables twelve of the fifteen controls that EnableYingTrue enables. The monitor, music and
// record arrows are left as they are, because the software group uses them too.
void CPembriHid_CtlDlg::EnableYingFalse() {
    for (int id :
         {idc::kDuckSpeedField, idc::kDuckLevelField, idc::kDuckThresholdField, idc::kEffectStrengthField,
          idc::kEffectTypeField, idc::kEffectVolumeField, idc::kEffectTypeSpin, idc::kEffectStrengthSpin,
          idc::kEffectVolumeSpin, idc::kDuckThresholdSpin, idc::kDuckSpeedSpin, idc::kDuckLevelSpin})
        host_.enable(id, false);
}

// The counterpart of EnableYingTrue for the software group, with its own captions for the same two
// mute buttons. It changes only the enabled state; controls that the template hides stay hidden.
void CPembriHid_CtlDlg::EnableRuanTrue() {
    for (int id : {idc::kDryField, idc::kWetField, idc::kAuxField, idc::kDryMute, idc::kWetMute, idc::kAuxMix,
                   idc::kMonitorSpin, idc::kMusicSpin, idc::kRecordSpin, idc::kDrySpin, idc::kWetSpin,
                   idc::kAuxSpin, idc::kSoftMusicMute, idc::kMicOff, idc::kAuxMute})
        host_.enable(id, true);
    host_.setText(idc::kRecordMute, "录音静音");
    host_.setText(idc::kMusicMute, "本地监听静音");
}

// Leaves the three shared volume arrows alone, as EnableYingFalse does. To switch groups, disable
// one and enable the other.
void CPembriHid_CtlDlg::EnableRuanFalse() {
    for (int id :
         {idc::kDryField, idc::kWetField, idc::kAuxField, idc::kDryMute, idc::kWetMute, idc::kAuxMix,
          idc::kDrySpin, idc::kWetSpin, idc::kAuxSpin, idc::kSoftMusicMute, idc::kMicOff, idc::kAuxMute})
        host_.enable(id, false);
}

// Does not undo EnableWindowFALSE in full. After both calls the music field is enabled but its
// arrows are not, so EnableYingTrue or EnableRuanTrue must follow to make the arrows work.
void CPembriHid_CtlDlg::EnableWindowTRUE() {
    for (int id : kAllUserControls) host_.enable(id, true);
}

// Disables the shared list and then the arrows and software controls that are not in it, so both
// groups are off whichever was active before.
void CPembriHid_CtlDlg::EnableWindowFALSE() {
    for (int id : kAllUserControls) host_.enable(id, false);
    for (int id :
         {idc::kDryField,          idc::kWetField,       idc::kAuxField,           idc::kDrySpin,
          idc::kWetSpin,           idc::kAuxSpin,        idc::kMonitorSpin,        idc::kMusicSpin,
          idc::kRecordSpin,        idc::kEffectTypeSpin, idc::kEffectStrengthSpin, idc::kEffectVolumeSpin,
          idc::kDuckThresholdSpin, idc::kDuckSpeedSpin,  idc::kDuckLevelSpin,      idc::kDryMute,
          idc::kWetMute,           idc::kAuxMix,         idc::kSoftMusicMute,      idc::kMicOff})
        host_.enable(id, false);
}

void CPembriHid_CtlDlg::OnSysCommand(uint32_t id, intptr_t lParam) {
    // The mask drops the low four bits, so ids from 0x10 to 0x1F within the low word are
    // swallowed; 0x12, for example, becomes 0x10.
    if ((id & 0xFFF0) == 0x10) return;
    // Minimise and close hide the window while the tray icon is on show to bring it back;
    // without one the window minimises like any other, so it can never be lost. Asking the
    // desktop to modify the icon tells whether it is still there (a tray may have gone).
    if (id == SC_MINIMIZE || id == SC_CLOSE) {
        host::NotifyIconData probe = m_trayIcon.notifyData();
        // With no flags set, NIM_MODIFY changes nothing about the icon, but it still fails if the
        // icon is gone, which makes it a pure test.
        probe.flags = 0;
        // The desktop is asked only if the tray object believes that its icon is added and not
        // hidden. All three must hold before the window may be hidden.
        const bool trayShown = m_trayIcon.iconAdded() && !m_trayIcon.iconHidden() &&
                               host_.desktop().notifyIcon(NIM_MODIFY, probe);
        host_.showWindow(trayShown ? SW_HIDE : SW_MINIMIZE);
        return;
    }
    Dialog::OnSysCommand(id, lParam);
}

// Draws nothing itself: it records where the icon belongs while the window is minimised and clears
// that record otherwise.
void CPembriHid_CtlDlg::OnPaint() {
    if (!host_.isMinimized()) {
        m_paintedIconAt.reset();
        return;
    }
    constexpr int kIconSize = 32;
    const Rect client = host_.clientRect();
    // Centres the 32-pixel icon, with the added 1 rounding odd gaps up: a width of 37 gives (37 -
    // 32 + 1) / 2 = 3. A client area smaller than the icon can give a negative position.
    m_paintedIconAt = Point{(client.width() - kIconSize + 1) / 2, (client.height() - kIconSize + 1) / 2};
}

// The log list gets its own colour, pure red in the Win32 order 0x00BBGGRR. An empty result means
// that no colour is set for the control.
std::optional<uint32_t> CPembriHid_CtlDlg::OnCtlColor(int controlId) const {
    if (controlId == idc::kLogList) return 0x0000FFu;
    return std::nullopt;
}

// Windows sends this message when the taskbar has been created anew, for example after the shell
// restarts, and earlier tray icons are then lost. The icon is added again with the same arguments
// as in OnInitDialog.
intptr_t CPembriHid_CtlDlg::OnTaskBarCreated(uintptr_t, intptr_t) {
    m_trayIcon.Create(&host_, kTrayCallbackMessage, kTrayTip, m_hIcon, idc::kTrayIconId);
    return 0;
}

intptr_t CPembriHid_CtlDlg::OnTrayNotification(uintptr_t wParam, intptr_t lParam) {
    return m_trayIcon.OnTrayNotification(wParam, lParam);
}

// The way out of the program from the menu, since close only hides or minimises the window. The
// flag is raised before the quit message is posted.
void CPembriHid_CtlDlg::OnMenuitem32771() {
    m_bExit = true;
    host_.postQuit(0);
}

void CPembriHid_CtlDlg::saveProfileString(const std::filesystem::path& file, std::string_view section,
                                          std::string_view key, std::string_view value) {
    // The write is tried first on every call, whether or not a notice was posted. Neither this
    // method nor OnSaveNotice lowers the flag, so after one failure the later ones stay silent and
    // m_unsavedFile keeps the first file's name.
    if (writePrivateProfileString(file, section, key, value) || m_bSaveNoticePosted) return;
    m_unsavedFile = file;
    m_bSaveNoticePosted = true;
    // Posted, not shown here, so the caller finishes its work before a message box can stop it.
    host_.post(kSaveNoticeMessage);
}

void CPembriHid_CtlDlg::OnSaveNotice() {
    // A message box waits for the user: inside a command's wait it would hold the device's
    // reply and acknowledgement back, so it waits for the command to end.
    if (m_bCommandPending) {
        // Puts the notice back in the queue, to be looked at again on the next round until no
        // command is pending.
        host_.post(kSaveNoticeMessage);
        return;
    }
    std::error_code ec;
    // The error_code form reports failure without throwing; the stored path is then shown as it
    // is. Normalising afterwards removes the dot of a relative folder, so /opt/panel/./setting.ini
    // is shown as /opt/panel/setting.ini.
    std::filesystem::path shown = std::filesystem::absolute(m_unsavedFile, ec);
    if (ec) shown = m_unsavedFile;
    host_.messageBox(kSaveNoticeText + "\n" + shown.lexically_normal().string(), kSaveNoticeCaption,
                     MB_OK | MB_ICONWARNING);
}

// Hides the MFC function of the same name inside this class and sends the text through the host,
// with a fixed caption and a single OK button.
int CPembriHid_CtlDlg::AfxMessageBox(const std::string& text) {
    return host_.messageBox(text, "提示", MB_OK);
}

}  // namespace panel::core
