// Start-up, the device link and the request/reply protocol, over the simulated device and
// virtual time.
#include "PanelTestSupport.h"

#include "panel/core/PembriHidCtlApp.h"
#include "panel/core/Resources.h"
#include "platform/os/single_instance.h"

namespace panel::test {
namespace {

using host::WM_COMMAND;

// Nothing is started in a SetUp here: the tests call start() themselves, because many must first
// choose the reply mode, the settings or a timed event that falls inside the opening read.
class PanelScenario : public PanelFixture {};

TEST_F(PanelScenario, OpeningReadsTheSettingsAndFillsAndEnablesTheControls) {
    sim.setSettings({0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E});
    start();
    EXPECT_TRUE(dlg->deviceOpen());
    EXPECT_EQ(dlg->setting(), kHardwareBytes);
    // Hardware factory bytes: strength 6, type 3, monitor 12, singing, stereo mix on, ...
    const std::pair<int, const char*> fields[] = {
        {idc::kEffectStrengthField, "6"}, {idc::kEffectTypeField, "3"}, {idc::kMonitorField, "12"},
        {idc::kRecordField, "12"},        {idc::kDuckSpeedField, "3"},  {idc::kEffectVolumeField, "12"},
        {idc::kDuckThresholdField, "3"},  {idc::kMusicField, "14"},     {idc::kDuckLevelField, "4"},
        {idc::kDryField, "15"},           {idc::kWetField, "15"},       {idc::kAuxField, "15"}};
    for (auto [id, value] : fields) EXPECT_EQ(text(id), value) << "field " << id;
    EXPECT_TRUE(checked(idc::kModeSinging));
    EXPECT_TRUE(checked(idc::kStereoMix));
    EXPECT_TRUE(checked(idc::kAuxMix));
    EXPECT_FALSE(checked(idc::kMicMute) || checked(idc::kMusicMute) || checked(idc::kRecordMute));
    for (int id : {idc::kMonitorField, idc::kEffectTypeField, idc::kEffectTypeSpin, idc::kMonitorSpin,
                   idc::kConfig1, idc::kHardwareReset, idc::kModeSoftware, idc::kModelLabel})
        EXPECT_TRUE(enabled(id)) << "control " << id;
    EXPECT_FALSE(enabled(idc::kDryField));  // software group stays off in a hardware mode
    EXPECT_EQ(text(idc::kMusicMute), "音乐监听静音");
    EXPECT_EQ(text(idc::kRecordMute), "录音静音(关麦)");
    // The read request and its acknowledgement.
    const auto out = sim.outputs();
    ASSERT_EQ(out.size(), 2u);
    // Command byte 0x41 sits at index 2 and the remaining command bytes from index 7. The last
    // byte is the checksum of the command alone, 0x41 + 0x01 = 0x42; the fixed 0x0C and 0x45 are
    // not counted. The all-zero report after it is the acknowledgement.
    EXPECT_EQ(out[0], (Report{0, 0, 0x41, 0, 0, 0x0C, 0x45, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x42}));
    EXPECT_EQ(out[1], Report{});
}

TEST_F(PanelScenario, StartUpShowsTitleTextsAndCropsTheWindow) {
    // Written before start() because the post line is filled from the file during start-up. No
    // "notice" key is written, so that line stays empty.
    core::writePrivateProfileString(file("setting.ini"), "setting", "post", "今晚八点开播");
    sim.setPresent(0);
    start();
    EXPECT_EQ(host->title(), "Hestra TM-6 控制面板 v1");
    EXPECT_EQ(text(idc::kPostLine), "今晚八点开播");
    EXPECT_EQ(text(idc::kNoticeLine), "");
    EXPECT_FALSE(dlg->deviceOpen());
    EXPECT_FALSE(enabled(idc::kMonitorField));
    EXPECT_FALSE(enabled(idc::kConfig1));
    const host::Rect frame = host->controlScreenRect(idc::kModeFrame);
    EXPECT_EQ(host->windowRect().left, 0);
    // With the window's left edge at 0, this leaves the same margin to the right of the mode frame
    // as to its left. The log list then lies outside the window.
    EXPECT_EQ(host->windowRect().right, frame.right + frame.left);
    EXPECT_LT(host->windowRect().right, host->controlScreenRect(idc::kLogList).left);
    EXPECT_FALSE(host->visible(idc::kVendorField));
    EXPECT_FALSE(host->visible(idc::kOpenDevice));
    EXPECT_TRUE(host->isWindowVisible());
    EXPECT_TRUE(dlg->trayIcon().iconAdded());
    EXPECT_EQ(std::string(dlg->trayIcon().notifyData().tip.data()), "Hestra控制面板");
}

TEST_F(PanelScenario, OneChangeSendsTheSettingsReportThenTheAcknowledgement) {
    start();
    sim.clearOutputs();
    spin(idc::kMonitorSpin, true);
    EXPECT_EQ(text(idc::kMonitorField), "13");
    const auto out = sim.outputs();
    ASSERT_EQ(out.size(), 2u);
    // Monitor 12 to 13 turns 0xBC into 0xBD and leaves the upper half alone. The checksum is the
    // low byte of 0x60 plus the eight settings: 565 - 512 = 53, which is 0x35.
    EXPECT_EQ(out[0],
              (Report{0, 0, 0x60, 0, 0, 0x0C, 0x45, 0x0F, 0x0F, 0x4F, 0x15, 0xBD, 0x2C, 0x2C, 0x3E, 0x35}));
    EXPECT_EQ(out[1], Report{});
    EXPECT_EQ(sim.settings()[4], 0xBD);
}

// A settings command is sent once and then abandoned, unlike a read, which is repeated. The call
// takes 220 ms of virtual time: 10 before the send, 20 cycles of 10, and 10 at the end. The
// acknowledgement goes out even though no reply came.
TEST_F(PanelScenario, SilentDeviceMakesASettingsCommandGiveUpAfterTwentyCycles) {
    start();
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    sim.clearOutputs();
    uint8_t command[10] = {0x60, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE};
    const uint32_t before = clock.now();
    EXPECT_FALSE(dlg->SendCommandJY(0x20, command));
    EXPECT_EQ(clock.now() - before, 10u + 20u * 10u + 10u);
    // The checksum is written into the caller's own array: 0x60 + 36 = 132 = 0x84.
    EXPECT_EQ(command[9], 0x84);  // the checksum replaces whatever the caller put there
    const auto out = sim.outputs();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], Report{});
}

TEST_F(PanelScenario, ReadRequestIsRepeatedWhileTheDeviceStaysSilent) {
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    // Scheduled before start(), which does not return while the read keeps repeating; with a
    // silent device something has to end it. Requests at about 10, 263, 516 and 769 ms make four,
    // and the next would come after the removal at 1000.
    clock.after(1000, [&] { removeDevice(); });
    start();
    // 10 ms before sending, 50 ms in the first cycle, 19 single steps, 3 ms after the
    // acknowledgement: one request about every 253 ms until the removal ends the read.
    EXPECT_EQ(sim.commands().size(), 4u);
    EXPECT_FALSE(dlg->deviceOpen());
    EXPECT_TRUE(dlg->deviceRemoved());
    EXPECT_FALSE(enabled(idc::kMonitorField));
}

TEST_F(PanelScenario, LateRepliesStillComplete) {
    start();
    sim.setReplyMode(SIMHID_REPLY_HOLD);
    // The tenth byte is left at zero because the send fills in the checksum.
    uint8_t command[10] = {0x60, 0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    // 150 ms is inside the wait of about 200 ms, so the held reply arrives in time for the single
    // request.
    clock.after(150, [&] { sim.releaseHeld(); });
    EXPECT_TRUE(dlg->SendCommandJY(0x20, command));

    // A read answered only after its first wait ran out: the request goes out again and the
    // held answer completes it.
    uint8_t read[10] = {0x41, 0x01};
    // The first wait of a read lasts about 250 ms, so at 300 ms the second request is already out.
    // That explains the two commands counted below.
    clock.after(300, [&] {
        sim.setReplyMode(SIMHID_REPLY_NORMAL);
        sim.releaseHeld();
    });
    sim.clearOutputs();
    EXPECT_TRUE(dlg->RecvCommandJY(1, read));
    EXPECT_EQ(sim.commands().size(), 2u);
}

// A settings command needs only a reply with the right code, so a wrong sum does not matter to it.
// A read takes its data from the reply and must reject it. The rejection is final: the request is
// not repeated as it would be after silence.
TEST_F(PanelScenario, BadChecksumSatisfiesASettingsCommandButFailsTheRead) {
    start();
    sim.setReplyMode(SIMHID_REPLY_BAD_CHECKSUM);
    uint8_t command[10] = {0x60, 0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    EXPECT_TRUE(dlg->SendCommandJY(0x20, command));
    sim.clearOutputs();
    uint8_t read[10] = {0x41, 0x01};
    EXPECT_FALSE(dlg->RecvCommandJY(1, read));
    const auto out = sim.outputs();
    ASSERT_EQ(out.size(), 2u);  // one request, acknowledged at once
    EXPECT_EQ(out[1], Report{});
}

// A failed read does not close the device. A bad answer is treated differently from a removal
// during the read, after which the model label is off as well.
TEST_F(PanelScenario, FailedReadLeavesControlsOffButTheDriverAndModelLabelFollow) {
    driver.add("Zelvo-PLAY");
    sim.setReplyMode(SIMHID_REPLY_BAD_CHECKSUM);
    start();
    EXPECT_TRUE(dlg->deviceOpen());
    EXPECT_FALSE(enabled(idc::kMonitorField));
    EXPECT_FALSE(enabled(idc::kConfig1));
    // The device is there although its answer was bad: the driver is found and told the
    // switches, and the model label is enabled.
    EXPECT_TRUE(enabled(idc::kModelLabel));
    EXPECT_TRUE(enabled(idc::kEndpointPlay));
    EXPECT_FALSE(driver.log.empty());
}

TEST_F(PanelScenario, WrongCodeRepliesAreIgnored) {
    start();
    sim.setReplyMode(SIMHID_REPLY_WRONG_CODE);
    uint8_t command[10] = {0x60, 0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    // A reply with another code does not end the wait; the command runs through its cycles and
    // fails as if the device were silent.
    EXPECT_FALSE(dlg->SendCommandJY(0x20, command));
    // Cleared here so that the empty output at the end covers both refused calls below.
    sim.clearOutputs();
    EXPECT_FALSE(dlg->SendCommandJY(0x21, command));  // code and command disagree: nothing sent
    uint8_t status[10] = {0x41, 0x02};
    EXPECT_FALSE(dlg->RecvCommandJY(2, status));  // the status code is never requested
    EXPECT_TRUE(sim.outputs().empty());
}

TEST_F(PanelScenario, StatusReportDuringAWaitUpdatesTheControlsAndTheWaitGoesOn) {
    start();
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    // At 60 ms the step to 13 has been sent and its wait is running. The report then replaces 13
    // with the device's 7: 0x27 is mode 2 with monitor 7 and stereo mix off, and 0xBE is 0x3E with
    // the mute bit 0x80 added.
    clock.after(60, [&] {
        sim.setSettings(
            {0x0F, 0x0F, 0x4F, 0x15, 0x27, 0x2C, 0x2C, 0xBE});  // monitor 7, listen-wet mode, music muted
        sim.sendStatusReport();
    });
    const uint32_t before = clock.now();
    spin(idc::kMonitorSpin, true);
    EXPECT_EQ(text(idc::kMonitorField), "7");
    EXPECT_TRUE(checked(idc::kModeListenWet));
    EXPECT_TRUE(checked(idc::kMusicMute));
    EXPECT_EQ(dlg->setting()[4], 0x27);
    EXPECT_GE(clock.now() - before, 220u);  // the status report did not end the wait
}

TEST_F(PanelScenario, InputReportWithAnotherWParamIsIgnored) {
    start();
    sim.setSettings({0x0F, 0x0F, 0x4F, 0x15, 0x27, 0x2C, 0x2C, 0xBE});
    // In a status report byte 1 is 2, the first setting is in byte 2 and the other seven are in
    // bytes 7 to 13. Byte 14 is the low byte of the sum of exactly those nine bytes.
    Report status{0, 2, 0x0F, 0, 0, 0, 0, 0x0F, 0x4F, 0x15, 0x27, 0x2C, 0x2C, 0xBE};
    unsigned sum = 0;
    for (int k : {1, 2, 7, 8, 9, 10, 11, 12, 13}) sum += status[k];
    status[14] = static_cast<uint8_t>(sum);
    // The same valid bytes are sent twice, so the number beside them is the only thing that
    // decides: 253 leaves monitor 12 in place, 254 brings 7.
    sim.sendRaw(status, 253);
    host->settle();
    EXPECT_EQ(text(idc::kMonitorField), "12");
    sim.sendRaw(status, 254);
    host->settle();
    EXPECT_EQ(text(idc::kMonitorField), "7");
}

TEST_F(PanelScenario, RemovalDuringAReadClosesAndArrivalReopens) {
    sim.setReplyMode(SIMHID_REPLY_HOLD);
    // The reply is held and not released before the removal, so the read is still waiting at 100
    // ms.
    clock.after(100, [&] { removeDevice(); });
    start();
    EXPECT_FALSE(dlg->deviceOpen());
    EXPECT_TRUE(dlg->deviceRemoved());
    EXPECT_FALSE(enabled(idc::kMonitorField));
    EXPECT_FALSE(enabled(idc::kModelLabel));  // the read failed because the device went away
    EXPECT_TRUE(enabled(idc::kOpenDevice));

    // The mode must be back to normal before the device is plugged in: arrival opens it and reads
    // at once, and a held reply would keep that read waiting.
    sim.setReplyMode(SIMHID_REPLY_NORMAL);
    plugDevice();
    host->settle();
    EXPECT_TRUE(dlg->deviceOpen());
    EXPECT_FALSE(dlg->deviceRemoved());
    EXPECT_TRUE(enabled(idc::kMonitorField));
    EXPECT_EQ(text(idc::kMonitorField), "12");
}

// Removal and arrival both fall inside the wait of the monitor step, which runs for about 210 ms.
// Opening needs a read of its own, so the arrival has to be remembered until the first command is
// done.
TEST_F(PanelScenario, ReplugDuringASettingsWaitOpensOnceTheWaitIsOver) {
    start();
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    clock.after(50, [&] { removeDevice(); });
    clock.after(100, [&] {
        // Set before plugging in, so that the read made by the reopening is answered.
        sim.setReplyMode(SIMHID_REPLY_NORMAL);
        plugDevice();
    });
    spin(idc::kMonitorSpin, true);
    EXPECT_TRUE(dlg->deviceOpen());
    EXPECT_TRUE(enabled(idc::kMonitorField));
    EXPECT_TRUE(enabled(idc::kModelLabel));
}

TEST_F(PanelScenario, RemovingAnotherHidDeviceOnlyRestartsTheMonitor) {
    start();
    const int monitors = sim.callCount("PEMBRI_OpenHIDMonitor");
    // Only the notification is posted; the simulated device stays present. The panel therefore has
    // to look for its own device instead of taking the message as its loss. The monitor count is
    // compared with the earlier one because start-up has already opened it.
    host->post(host::WM_DEVICECHANGE, host::DBT_DEVICEREMOVECOMPLETE);
    host->settle();
    EXPECT_EQ(sim.callCount("PEMBRI_OpenHIDMonitor"), monitors + 1);
    EXPECT_TRUE(dlg->deviceOpen());
    EXPECT_TRUE(enabled(idc::kMonitorField));
}

TEST_F(PanelScenario, MissingLibraryShowsTheMessageAndQuits) {
    TempFolder empty;
    // The folder must be replaced before start(), where the library is loaded.
    libraryFolder = empty.path();
    start();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "加载RIZOZAVAZIZEZ.dll失败");
    EXPECT_EQ(desktop.boxes[0].caption, "提示");
    // The box belongs to the dialog window, which exists by then. The warning about a second
    // instance comes before there is a dialog and has no owner.
    EXPECT_TRUE(desktop.boxes[0].owned);
    EXPECT_EQ(host->quitCode(), 0);
    EXPECT_FALSE(core::fileExists(file("setting.ini")));  // nothing after the load happened
}

TEST_F(PanelScenario, ExitFromTheTrayEndsAReadThatGoesUnanswered) {
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    // Without this the read would repeat for as long as the device is silent and start() would not
    // return. The command arrives in the middle of a wait, so the wait itself has to handle
    // messages.
    clock.after(500, [&] { host->post(WM_COMMAND, idc::kExitCommand); });
    start();
    // The wait took the quit message, handed it back and stopped: the loop sees it.
    EXPECT_EQ(host->quitCode(), 0);
    EXPECT_TRUE(dlg->exiting());
    EXPECT_FALSE(dlg->commandPending());
    EXPECT_LT(clock.now(), 2000u + 1000u);
}

TEST_F(PanelScenario, EscapeEndsTheProgramWhileAReadGoesUnanswered) {
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    // Escape ends the dialog with a result, whereas the tray command ends the program through a
    // quit message. A wait has to notice both.
    clock.after(500, [&] { host->userCancel(); });
    start();
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->dialogResult(), host::IDCANCEL);
    EXPECT_FALSE(dlg->commandPending());
    EXPECT_LT(clock.now(), 2000u + 1000u);
}

// A check box clicked during a wait keeps its new state, and the change follows in a second
// command. That command is built from the controls as they are then, so it holds the monitor step
// 0xBD as well as the microphone mute, which turns 0x2C into 0xAC. The first command must not
// contain the mute.
TEST_F(PanelScenario, ChangeMadeDuringAWaitIsSentAfterIt) {
    start();
    sim.setReplyMode(SIMHID_REPLY_HOLD);
    sim.clearOutputs();
    clock.after(40, [&] { host->userClick(idc::kMicMute); });
    clock.after(100, [&] {
        // Normal mode comes first so that the second command, sent after the release, gets its
        // answer directly.
        sim.setReplyMode(SIMHID_REPLY_NORMAL);
        sim.releaseHeld();
    });
    spin(idc::kMonitorSpin, true);
    const auto commands = sim.commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], settingsReport({0x0F, 0x0F, 0x4F, 0x15, 0xBD, 0x2C, 0x2C, 0x3E}));
    EXPECT_EQ(commands[1], settingsReport({0x0F, 0x0F, 0x4F, 0x15, 0xBD, 0x2C, 0xAC, 0x3E}));
    EXPECT_EQ(sim.settings()[6], 0xAC);
}

// Unlike a check box, an up-down click that arrives during the wait leaves no trace: the music
// field keeps 14 and no second command follows.
TEST_F(PanelScenario, UpDownClickDuringAnotherUpDownWaitIsDropped) {
    start();
    sim.setReplyMode(SIMHID_REPLY_SILENT);
    sim.clearOutputs();
    clock.after(40, [&] { host->userUpDown(idc::kMusicSpin, true); });
    spin(idc::kMonitorSpin, true);
    EXPECT_EQ(text(idc::kMonitorField), "13");
    EXPECT_EQ(text(idc::kMusicField), "14");
    EXPECT_EQ(sim.commands().size(), 1u);
}

TEST_F(PanelScenario, ThreeClicksWhileTheReplyIsHeldSendOneStep) {
    start();
    sim.setReplyMode(SIMHID_REPLY_HOLD);
    // The second and third click land anywhere in the first one's handling: in its wait, as the
    // settings command gives up (about 200 ms after the first click) or in the pause after it.
    for (int third = 65; third <= 220; third += 5) {
        SCOPED_TRACE(third);
        host->setText(idc::kMonitorField, "5");
        sim.clearOutputs();
        // Both extra clicks are scheduled before spin(), because the first click's handling
        // occupies the whole call.
        clock.after(60, [&] { host->userUpDown(idc::kMonitorSpin, true); });
        clock.after(static_cast<uint32_t>(third), [&] { host->userUpDown(idc::kMonitorSpin, true); });
        spin(idc::kMonitorSpin, true);
        EXPECT_EQ(text(idc::kMonitorField), "6");
        EXPECT_EQ(sim.commands().size(), 1u);
    }
    // Once the handling is over, a click steps again.
    sim.clearOutputs();
    // At 300 ms the first click is finished, so both count: 6 to 7 to 8, with a command for each.
    clock.after(300, [&] { host->userUpDown(idc::kMonitorSpin, true); });
    spin(idc::kMonitorSpin, true);
    EXPECT_EQ(text(idc::kMonitorField), "8");
    EXPECT_EQ(sim.commands().size(), 2u);
}

TEST_F(PanelScenario, CloseAndMinimiseHideEscapeEnds) {
    start();
    host->userSysCommand(host::SC_CLOSE);
    host->settle();
    EXPECT_FALSE(host->isWindowVisible());
    EXPECT_FALSE(host->ended());
    // This minimises the window directly, without the system command that would hide it. A paint
    // of the minimised window draws the icon in the middle: for a 32-pixel icon, (width - 32 + 1)
    // / 2 is (width - 31) / 2.
    host->showWindow(host::SW_MINIMIZE);
    host->send(host::WM_PAINT);
    const host::Rect client = host->clientRect();
    EXPECT_EQ(dlg->paintedIconAt(), (host::Point{(client.width() - 31) / 2, (client.height() - 31) / 2}));
    host->showWindow(host::SW_SHOWNORMAL);
    host->userSysCommand(host::SC_MINIMIZE);
    host->settle();
    EXPECT_FALSE(host->isWindowVisible());
    host->post(WM_COMMAND, host::IDOK);  // Enter does nothing
    host->settle();
    EXPECT_FALSE(host->ended());
    host->userCancel();
    host->settle();
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->dialogResult(), host::IDCANCEL);
}

// A restarted taskbar has lost its icons and announces itself with the registered message. The
// icon must be added anew, since there is nothing left to modify. The notification from start-up
// is cleared first, so the one counted is the answer to the message.
TEST_F(PanelScenario, RestartedTaskbarGetsTheIconBack) {
    start();
    desktop.notifications.clear();
    host->post(core::taskbarCreatedMessage());
    host->settle();
    ASSERT_EQ(desktop.notifications.size(), 1u);
    EXPECT_EQ(desktop.notifications[0].operation, host::NIM_ADD);
    EXPECT_EQ(desktop.notifications[0].data.id, idc::kTrayIconId);
    EXPECT_EQ(std::string(desktop.notifications[0].data.tip.data()), "Hestra控制面板");
}

// Each test's own lock name, so that parallel runs and a panel the user runs never meet.
std::string instanceNameFor(const TempFolder& folder) {
    return "ZelvoPanel-" + folder.path().filename().string();
}

TEST_F(PanelScenario, SecondInstanceIsRefusedWithAWarning) {
    const std::string name = instanceNameFor(work);
    // The result object keeps the lock for the whole test, so the application below meets a name
    // already in use.
    auto first = platform::os::SingleInstanceLock::acquire(name);
    ASSERT_TRUE(first.lock.has_value());
    core::CPembriHid_CtlApp app({clock, desktop, driver, nullptr, libraryFolder, work.path()}, name);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "已经启动一个应用程序");
    EXPECT_EQ(desktop.boxes[0].caption, "警告");
    EXPECT_FALSE(desktop.boxes[0].owned);
    // InitInstance returns false after a normal run too, so the return value does not tell the
    // cases apart. An exit code without a value shows that no dialog ran.
    EXPECT_FALSE(app.exitCode().has_value());
    EXPECT_FALSE(std::filesystem::exists(file("setting.ini")));
}

TEST_F(PanelScenario, ApplicationRunsTheDialogUntilTheTrayExit) {
    const std::string name = instanceNameFor(work);
    core::CPembriHid_CtlApp app({clock, desktop, driver, nullptr, libraryFolder, work.path()}, name);
    // The simulated menu needs its answer in advance, because InitInstance runs the dialog to its
    // end before it returns.
    desktop.menuChoice = idc::kExitCommand;
    app.onDialogCreated = [&](host::DialogHost& h, core::CPembriHid_CtlDlg&) {
        // The host is created inside InitInstance, so the hook is the place to schedule the click.
        // Releasing the right button over the icon opens the menu, which returns the exit command
        // chosen above.
        clock.after(2000, [&h] { h.post(core::kTrayCallbackMessage, idc::kTrayIconId, host::WM_RBUTTONUP); });
    };
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.exitCode(), 0);
    ASSERT_EQ(desktop.menus.size(), 1u);
    EXPECT_EQ(desktop.menus[0].items[0].text, "退出");
    EXPECT_TRUE(desktop.menus[0].items[0].isDefault);
    EXPECT_EQ(readIni(file("setting.ini"), "setting", "CurrentConfig"), "1");
    // The lock is held for as long as the application object lives.
    EXPECT_EQ(platform::os::SingleInstanceLock::acquire(name).outcome,
              platform::os::SingleInstanceLock::Outcome::HeldByAnotherCopy);
}

// Without a lock the program cannot tell whether it runs twice; refusing would leave no panel.
TEST_F(PanelScenario, ALockThatCannotBeMadeStillLetsTheProgramStart) {
    core::CPembriHid_CtlApp app({clock, desktop, driver, nullptr, libraryFolder, work.path()},
                                std::string(120, 'Z'));  // longer than a socket name may be
    desktop.menuChoice = idc::kExitCommand;
    app.onDialogCreated = [&](host::DialogHost& h, core::CPembriHid_CtlDlg&) {
        clock.after(2000, [&h] { h.post(core::kTrayCallbackMessage, idc::kTrayIconId, host::WM_RBUTTONUP); });
    };
    ::testing::internal::CaptureStderr();
    // The failed lock is reported on the error stream and not in a message box. The exit code and
    // the written setting show that the dialog ran as usual.
    EXPECT_FALSE(app.InitInstance());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(readIni(file("setting.ini"), "setting", "CurrentConfig"), "1");
    EXPECT_NE(errors.find("cannot make sure that only one copy runs"), std::string::npos) << errors;
    EXPECT_NE(errors.find("too long"), std::string::npos) << errors;
}

}  // namespace
}  // namespace panel::test
