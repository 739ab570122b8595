// ZelvoPanel's window over the simulated device, driven as a user drives it.
#include "QtPanelHarness.h"

#include "panel/core/SettingBytes.h"
#include "panel/host/WindowMessages.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <fstream>
#include <sstream>

using namespace panel;
using namespace panel::qt;
using namespace panel::qt::testing;
namespace idc = panel::core::idc;

namespace {

using testsupport::readFile;

// The settings commands (0x60) among the output reports, each followed by the device's
// acknowledgement of zeros.
std::vector<std::array<uint8_t, 16>> settingsCommands(panel::test::SimHid& sim) {
    std::vector<std::array<uint8_t, 16>> found;
    // The acknowledgements are zeros throughout, so their byte 2 is 0 and the filter drops them;
    // what remains is in the order it was sent.
    for (const auto& r : sim.outputs())
        if (r[2] == 0x60) found.push_back(r);
    return found;
}

// True when the newest report is sixteen zero bytes, false when nothing was sent yet. The steps
// below wait for this as well as for the command, so that none of them runs between a command and
// its acknowledgement.
bool lastOutputIsAcknowledgement(panel::test::SimHid& sim) {
    const auto all = sim.outputs();
    return !all.empty() && all.back() == std::array<uint8_t, 16>{};
}

// Keeps the simulated device, the temporary folder and the options for one test. Each test builds
// its own front end and script, queues the steps, and hands both to run(), which fills the three
// pointers; the steps may use these because they run only after that.
class PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both options must be set before a test builds its front end from them. The instance name
        // carries the temporary folder's name, so it differs from the plain program's and from
        // that of a test with another folder.
        options.workingFolder = work.path();
        options.instanceName = "ZelvoPanel-" + work.path().filename().string();
    }

    // Runs the program until it ends and returns its exit code. The hook has to be in place before
    // frontEnd.run(), and it sets the pointers before it starts the script, since the steps
    // dereference them. The steps capture the test's locals by reference, which holds because
    // those locals outlive this call.
    int run(PanelFrontEnd& frontEnd, Script& script) {
        frontEnd.onWindowCreated = [&](host::DialogHost& h, core::CPembriHid_CtlDlg& d, DialogWindow& w) {
            host = &h;
            dialog = &d;
            window = &w;
            script.start([&h] { postExitCommand(h); });
        };
        const int code = frontEnd.run();
        // An exit code of 0 alone would also come from a program that ended early, with steps left
        // undone.
        EXPECT_TRUE(script.finished());
        return code;
    }

    // The cast gives null when the control is of another widget class. The callers do not check,
    // so the id must belong to a button here and to a line edit in field().
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(window->control(id)); }
    QLineEdit* field(int id) const { return qobject_cast<QLineEdit*>(window->control(id)); }
    // An up-down control is a widget with two tool buttons as children, told apart by their object
    // names "up" and "down".
    QToolButton* arrow(int spinId, bool up) const {
        return window->control(spinId)->findChild<QToolButton*>(up ? "up" : "down");
    }

    panel::test::SimHid sim;
    TempFolder work;
    FrontEndOptions options;
    // Not owned: null until the hook in run() sets them, and of no use once the test's front end
    // is gone.
    host::DialogHost* host = nullptr;
    core::CPembriHid_CtlDlg* dialog = nullptr;
    DialogWindow* window = nullptr;
};

}  // namespace

TEST_F(PanelWindowTest, OpensWithTheDeviceSettingsAndSendsWhatTheUserChanges) {
    PanelFrontEnd frontEnd(options);
    Script script;
    // These carry values from one step to a later one. They stand outside the lambdas because each
    // step is a call of its own.
    int musicBefore = 0;
    size_t commandsBefore = 0;
    script
        .when(
            "the settings are read and the controls enabled",
            [&] { return dialog->deviceOpen() && button(idc::kModeMusic)->isEnabled(); },
            [&] {
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(window->windowTitle().toStdString(), "Hestra TM-6 控制面板 v1");
                // The fields show what the device holds.
                const core::SettingFields f = core::unpackSettings(sim.settings());
                // The expected values are unpacked from the bytes the device holds at this moment,
                // so the test does not depend on particular defaults.
                EXPECT_EQ(field(idc::kMonitorField)->text().toInt(), f.monitorVolume);
                EXPECT_EQ(field(idc::kMusicField)->text().toInt(), f.musicVolume);
                EXPECT_EQ(field(idc::kEffectTypeField)->text().toInt(), f.effectType);
                // The order is that of the mode numbers: index 0 is music, 1 is chat, 5 is
                // software. The click on chat below must therefore send mode 1.
                const int modeButtons[] = {idc::kModeMusic,   idc::kModeChat,     idc::kModeListenWet,
                                           idc::kModeSinging, idc::kModeShouting, idc::kModeSoftware};
                for (int m = 0; m < 6; ++m) EXPECT_EQ(button(modeButtons[m])->isChecked(), m == f.mode) << m;
                EXPECT_TRUE(button(idc::kConfig1)->isChecked());
                // Drops what was sent up to here, so that the next step can expect exactly one
                // settings command for one click.
                sim.clearOutputs();
                // Chat mode: a click on the radio button, as a user makes it.
                QTest::mouseClick(button(idc::kModeChat), Qt::LeftButton);
            })
        .when(
            "the chat mode goes to the device",
            [&] { return !settingsCommands(sim).empty() && lastOutputIsAcknowledgement(sim); },
            [&] {
                const auto sent = settingsCommands(sim);
                ASSERT_EQ(sent.size(), 1u);
                const auto& r = sent[0];
                core::SettingBytes d;
                // The eight settings bytes lie at 7 to 14 of the report, between the command byte
                // at 2 and the checksum at 15.
                for (int i = 0; i < 8; ++i) d[i] = r[7 + i];
                EXPECT_EQ(core::unpackSettings(d).mode, 1);
                // The checksum is the low byte of the command byte plus the eight settings bytes;
                // bytes 3 to 6 do not count. With settings bytes adding up to 0x1B0, 0x60 + 0x1B0
                // = 0x210, so byte 15 must be 0x10.
                unsigned sum = r[2];
                for (int i = 7; i < 15; ++i) sum += r[i];
                EXPECT_EQ(r[15], sum & 0xFF);
                EXPECT_TRUE(button(idc::kModeChat)->isChecked());
                EXPECT_FALSE(button(idc::kModeMusic)->isChecked());
                musicBefore = field(idc::kMusicField)->text().toInt();
                // Counted before the click: the chat command stays in the list, and the next step
                // must wait for one more than this.
                commandsBefore = settingsCommands(sim).size();
                // The arrow is chosen so that the value has room to move: from 7 the up arrow
                // leads to 8, from 15 the down arrow leads to 14.
                QTest::mouseClick(arrow(idc::kMusicSpin, musicBefore < 15), Qt::LeftButton);
            })
        .when(
            "the up-down steps the music volume and sends it",
            [&] { return settingsCommands(sim).size() > commandsBefore && lastOutputIsAcknowledgement(sim); },
            [&] {
                const int expected = musicBefore < 15 ? musicBefore + 1 : musicBefore - 1;
                EXPECT_EQ(field(idc::kMusicField)->text().toInt(), expected);
                core::SettingBytes d;
                // The last command is the arrow's; the first is still the one for chat mode.
                const auto r = settingsCommands(sim).back();
                for (int i = 0; i < 8; ++i) d[i] = r[7 + i];
                EXPECT_EQ(core::unpackSettings(d).musicVolume, expected);
            })
        .then("the configuration files are written",
              [&] {
                  // The same choice that the checked kConfig1 button showed in the first step, now
                  // as the file records it.
                  EXPECT_NE(readFile(work.path() / "setting.ini").find("CurrentConfig=1"), std::string::npos);
                  for (int n = 1; n <= 4; ++n)
                      EXPECT_TRUE(
                          std::filesystem::exists(work.path() / ("UserConfig_" + std::to_string(n) + ".ini")))
                          << n;
                  // The chosen configuration follows the device.
                  EXPECT_NE(readFile(work.path() / "UserConfig_1.ini")
                                .find(core::settingsToConfigText(sim.settings())),
                            std::string::npos);
              })
        .then("a screenshot is kept", [&] {
            const std::filesystem::path shot =
                std::filesystem::path(PANEL_QT_ARTIFACTS) / "zelvopanel_window.png";
            // Saving an image does not create missing folders; a folder that is already there is
            // no error.
            std::filesystem::create_directories(shot.parent_path());
            EXPECT_TRUE(window->grab().save(QString::fromStdString(shot.string())));
            // The last step has to end the program, as run() returns only then.
            postExitCommand(*host);
        });
    EXPECT_EQ(run(frontEnd, script), 0);
}

TEST_F(PanelWindowTest, ShowsTheUserAreaWithEveryTextWhole) {
    PanelFrontEnd frontEnd(options);
    Script script;
    script.when(
        "the window is up", [&] { return window && window->isVisible(); },
        [&] {
            // Cropped to the user area: as wide as the mode frame's right edge plus its left margin.
            const host::Rect frame = host->duToPixels(host->find(idc::kModeFrame)->rect);
            // With a frame from 10 to 410 the window is 420 wide, which leaves 10 on either side.
            EXPECT_EQ(window->width(), frame.right + frame.left);
            EXPECT_EQ(window->height(), host->clientRect().height());
            // The program test that clicks an arrow on a real display works out its screen
            // coordinates from this position.
            EXPECT_EQ(window->pos(), QPoint(0, 0));
            // The template's frame: caption, system menu, minimise box; no maximise box.
            EXPECT_TRUE(window->windowFlags().testFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                        Qt::WindowMinimizeButtonHint |
                                                        Qt::WindowCloseButtonHint));
            EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            // Controls inside the user area are whole, and their texts fit them.
            for (const host::Control& c : host->controls()) {
                // Controls with the id -1 share it, so a lookup by id could not tell them apart.
                if (!c.visible || c.id == -1) continue;
                QWidget* w = window->control(c.id);
                const QRect r = w->geometry();
                // QRect::right() is the last column inside the rectangle. In a window 420 wide, a
                // control ending at column 419 is whole and one ending at 420 is cut.
                if (r.right() >= window->width() || r.bottom() >= window->height())
                    continue;  // cut by the crop
                EXPECT_TRUE(w->isVisible()) << c.id;
                // Only kinds that show a fixed text are measured. The post and notice lines are
                // left out because their texts come from setting.ini and can be of any length.
                if (c.kind == host::ControlKind::PushButton || c.kind == host::ControlKind::CheckBox ||
                    c.kind == host::ControlKind::RadioButton || c.kind == host::ControlKind::GroupBox ||
                    (c.kind == host::ControlKind::Static && c.id != idc::kPostLine &&
                     c.id != idc::kNoticeLine)) {
                    // The width of the text on a single line, in the font the control really has.
                    const int advance =
                        QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(c.text));
                    // A radio button's text shares the rectangle with its round mark: of a width
                    // of 100, 82 is left for the text.
                    const int room = c.kind == host::ControlKind::RadioButton ? r.width() - 18 : r.width();
                    EXPECT_LE(advance, room) << c.id << " " << c.text;
                }
            }
            // Hidden controls stay hidden.
            for (int id : {idc::kOpenDevice, idc::kCloseDevice, idc::kVendorField, idc::kSoftwareFrame,
                           idc::kDryField})
                EXPECT_FALSE(window->control(id)->isVisible()) << id;
            // The fonts the program sets, with a face that has the Chinese glyphs available.
            EXPECT_TRUE(window->control(idc::kModeFrame)->font().bold());
            // Without such a family the widths measured above would not be those of real Chinese
            // glyphs.
            EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
            postExitCommand(*host);
        });
    EXPECT_EQ(run(frontEnd, script), 0);
}

TEST_F(PanelWindowTest, FontsFrameLinesAndLongTextsFollowTheTemplate) {
    // The announcement is long enough to need two lines; the notice line is shorter than its font.
    std::ofstream(work.path() / "setting.ini")
        << "[setting]\nCurrentConfig=1\n"
           "post=公告：新版本固件已经发布，请到官方网站下载最新的驱动程序和控制面板软件，谢谢大家的支持！\n"
           "notice=通知：本周六晚上八点直播间有抽奖活动\n";
    // The stream above is a temporary, closed at the end of its statement, so the whole file is on
    // disk before the front end starts.
    PanelFrontEnd frontEnd(options);
    Script script;
    script.when(
        "the window is up", [&] { return window && window->isVisible(); },
        [&] {
            // Each program font is the largest whose cell (ascent + descent) fits the height it asks for.
            for (auto [role, cell] :
                 {std::pair{host::FontRole::Label, 16}, std::pair{host::FontRole::Value, 24}}) {
                QFont font = window->fontFor(role);
                EXPECT_LE(QFontMetrics(font).height(), cell) << cell;
                // One pixel more must overshoot, which proves the font is the largest and not
                // merely small enough: for a cell of 16, the next size has to measure at least 17.
                font.setPixelSize(font.pixelSize() + 1);
                EXPECT_GT(QFontMetrics(font).height(), cell) << cell;
            }

            // A static tall enough for two lines wraps within its rectangle; a shorter one shows its
            // one line whole.
            auto* post = qobject_cast<QLabel*>(window->control(idc::kPostLine));
            const host::Rect postRect = host->duToPixels(host->find(idc::kPostLine)->rect);
            EXPECT_TRUE(post->wordWrap());
            // Wrapping must not have widened the label beyond the template's rectangle.
            EXPECT_EQ(post->width(), postRect.width());
            // The wrap flag alone does not show that the text wraps; at this width it must need
            // more than one line's height.
            EXPECT_GT(post->heightForWidth(post->width()), QFontMetrics(post->font()).height());
            auto* notice = qobject_cast<QLabel*>(window->control(idc::kNoticeLine));
            EXPECT_FALSE(notice->wordWrap());
            // The template gives this line less height than its font needs, so the label has to be
            // at least as tall as the text to show it uncut.
            EXPECT_GE(notice->height(), QFontMetrics(notice->font()).size(0, notice->text()).height());

            // A frame's top line runs through its caption, above the controls placed inside it.
            const QColor background = window->palette().color(QPalette::Window);
            for (auto [frameId, insideId] : {std::pair{idc::kConfigFrame, idc::kSoftwareReset},
                                             std::pair{idc::kModeFrame, idc::kModeChat},
                                             std::pair{idc::kHardwareFrame, idc::kEffectStrengthField}}) {
                QWidget* frame = window->control(frameId);
                const QImage image = frame->grab().toImage();
                const int x = image.width() - 10;  // clear of the caption
                // Walks down one column to the first pixel that is not background. If there is
                // none, lineY ends at the image's height and the next check fails.
                int lineY = 0;
                while (lineY < image.height() && image.pixelColor(x, lineY) == background) ++lineY;
                // The line may lie no lower than the middle of the caption, give or take a pixel:
                // a font height of 17 allows 17 / 2 + 1 = 9.
                EXPECT_LE(lineY, QFontMetrics(frame->font()).height() / 2 + 1) << frameId;
                // lineY counts from the frame's own top, so the frame's position is added before
                // comparing it with the other control's.
                EXPECT_LT(frame->y() + lineY, window->control(insideId)->y()) << frameId;
            }
            postExitCommand(*host);
        });
    EXPECT_EQ(run(frontEnd, script), 0);
}

TEST_F(PanelWindowTest, WithoutATrayMinimiseAndCloseMinimiseInsteadOfHiding) {
    PanelFrontEnd frontEnd(options);
    Script script;
    script
        .when(
            "the window is up", [&] { return window && window->isVisible(); },
            [&] {
                // The offscreen platform has no notification area, so no icon could be added.
                EXPECT_FALSE(dialog->trayIcon().iconAdded());
                host->userSysCommand(host::SC_CLOSE);
            })
        .when(
            "close minimised it", [&] { return host->isMinimized(); },
            [&] {
                // Minimised but still visible: with no icon to click, a hidden window would leave
                // the user no way to bring it back.
                EXPECT_TRUE(host->isWindowVisible());
                EXPECT_TRUE(window->isMinimized());
                // The host and the Qt window each keep a minimised state, so the next step waits
                // until both have changed.
                host->userSysCommand(host::SC_RESTORE);
            })
        .when(
            "restored", [&] { return !host->isMinimized() && !window->isMinimized(); },
            [&] { host->userSysCommand(host::SC_MINIMIZE); })
        .when(
            "minimise minimised it", [&] { return host->isMinimized() && host->isWindowVisible(); },
            [&] { postExitCommand(*host); });
    EXPECT_EQ(run(frontEnd, script), 0);
}

TEST_F(PanelWindowTest, NumberFieldsTakeTypedDigitsOnly) {
    PanelFrontEnd frontEnd(options);
    Script script;
    script
        .when(
            "the controls are enabled",
            [&] { return dialog->deviceOpen() && field(idc::kRecordField)->isEnabled(); },
            [&] {
                QLineEdit* edit = field(idc::kRecordField);
                // With the old value selected, the first accepted key replaces it; otherwise 7
                // would be added to what stood there. The letter and the minus sign must leave no
                // trace.
                edit->selectAll();
                QTest::keyClicks(edit, "a7-");
            })
        .when(
            "the host has the typed text", [&] { return host->text(idc::kRecordField) == "7"; },
            [&] {
                EXPECT_EQ(field(idc::kRecordField)->text().toStdString(), "7");
                postExitCommand(*host);
            });
    EXPECT_EQ(run(frontEnd, script), 0);
}

// Here the change starts in the program: it calls the host's showWindow, and the Qt window has to
// follow.
TEST_F(PanelWindowTest, TheWindowFollowsTheProgramHidingAndShowingIt) {
    PanelFrontEnd frontEnd(options);
    Script script;
    script
        .when(
            "the window is up", [&] { return window && window->isVisible(); },
            [&] { host->showWindow(host::SW_HIDE); })
        .then("hidden",
              [&] {
                  EXPECT_FALSE(window->isVisible());
                  host->showWindow(host::SW_SHOWNORMAL);
                  host->setForeground();
              })
        .then("shown again", [&] {
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
            postExitCommand(*host);
        });
    EXPECT_EQ(run(frontEnd, script), 0);
}

TEST_F(PanelWindowTest, EscapeEndsTheProgramAndEnterDoesNothing) {
    PanelFrontEnd frontEnd(options);
    Script script;
    bool ended = false;
    script
        .when(
            "the window is up", [&] { return window && window->isVisible(); },
            [&] { QTest::keyClick(window, Qt::Key_Return); })
        .when(
            "Enter was handled", [&] { return host->pendingMessages() == 0; },
            [&] {
                // The queue is empty, so Enter has had its effect, and the window must still
                // exist.
                EXPECT_TRUE(host->isWindow());
                QTest::keyClick(window, Qt::Key_Escape);
                // No exit command is posted in this step: Escape itself has to end the run with
                // code 0.
                ended = true;
            });
    EXPECT_EQ(run(frontEnd, script), 0);
    EXPECT_TRUE(ended);
}

// A stop (Ctrl+C, the session's end) ends the program at once: the notice of a failed save that
// waits in the queue for the settings command to end is never shown, nor waited for.
TEST_F(PanelWindowTest, AStopWithANoticeQueuedEndsItWithoutShowingTheNotice) {
    // A folder where the first configuration file belongs: no save can replace it.
    std::filesystem::create_directory(work.path() / "UserConfig_1.ini");
    PanelFrontEnd frontEnd(options);
    Script script;
    bool stopped = false;
    script
        .when(
            "the controls are enabled",
            [&] { return dialog->deviceOpen() && arrow(idc::kMonitorSpin, true)->isEnabled(); },
            [&] {
                // The device holds its reply back: the settings command waits, and the notice of
                // the failed save with it.
                sim.setReplyMode(SIMHID_REPLY_HOLD);
                // The reply mode is changed only now, after the device has opened with its replies
                // arriving, so it is this click's command that stays pending.
                QTest::mouseClick(arrow(idc::kMonitorSpin, true), Qt::LeftButton);
            })
        .when(
            "the command waits with the notice queued",
            [&] { return dialog->commandPending() && host->pendingMessages() > 0; },
            [&] {
                // Asked for only when both hold: a command is still waiting and a message is
                // queued. Earlier, the run would not show that a queued notice is dropped.
                frontEnd.requestExit();
                stopped = true;
            });
    EXPECT_EQ(run(frontEnd, script), 0);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(frontEnd.desktop().messageBoxesShown(), 0);
}

TEST_F(PanelWindowTest, WithTheRealLibraryAndNoDeviceItWaitsQuietlyWithControlsDisabled) {
    // Takes the place of the simulated device's library, and must be set before the front end is
    // built from the options.
    options.libraryFolder = PANEL_OUTPUT_DIR;
    PanelFrontEnd frontEnd(options);
    Script script;
    // With no device there is no change to wait for, so the step waits for time to pass, on a
    // clock that does not jump when the system time is set.
    const auto started = std::chrono::steady_clock::now();
    script.when(
        "the open attempt has passed",
        [&] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500); },
        [&] {
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(dialog->deviceOpen());
            EXPECT_EQ(frontEnd.desktop().messageBoxesShown(), 0);
            for (int id : {idc::kModeMusic, idc::kMicMute, idc::kConfig1, idc::kHardwareReset})
                EXPECT_FALSE(window->control(id)->isEnabled()) << id;
            EXPECT_FALSE(window->control(idc::kMusicSpin)->isEnabled());
            // The texts of the first-run files are in place all the same.
            EXPECT_TRUE(std::filesystem::exists(work.path() / "setting.ini"));
            postExitCommand(*host);
        });
    EXPECT_EQ(run(frontEnd, script), 0);
}
