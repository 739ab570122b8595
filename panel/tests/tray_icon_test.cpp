/*
 * Drives the tray icon against a recording desktop and a dialog host, so what it asks of the shell
 * can be read back as data. The fixture creates the window before each test; the test then builds
 * an icon on it, calls it directly or feeds it mouse messages, and checks the recorded
 * notifications and menus, the window's state and the posted messages.
 */
#include "PanelTestSupport.h"

#include "panel/core/Resources.h"
#include "panel/core/TrayIcon.h"

namespace panel::test {
namespace {

class TrayIconTest : public ::testing::Test {
protected:
    host::VirtualClock clock;
    RecordingDesktop desktop;
    // Built from clock and desktop, so it is declared after them: members are constructed in
    // declaration order and destroyed in reverse.
    host::DialogHost window{core::mainDialogTemplate(), clock, desktop};
    void SetUp() override { window.create(); }
};

TEST_F(TrayIconTest, NothingWorksBeforeASuccessfulCreate) {
    core::CTrayIcon icon;
    EXPECT_FALSE(icon.SetTooltipText("tip"));
    EXPECT_EQ(icon.GetTooltipText(), "");
    EXPECT_EQ(icon.OnTrayNotification(143, host::WM_LBUTTONDBLCLK), 0);
    // Each Create call has one thing wrong: first version 3 with a good window, then version 5
    // with no window.
    desktop.version = 3;
    EXPECT_FALSE(icon.Create(&window, 0x466, "tip", 128, 143));
    desktop.version = 5;
    EXPECT_FALSE(icon.Create(nullptr, 0x466, "tip", 128, 143));
    EXPECT_TRUE(desktop.notifications.empty());
}

TEST_F(TrayIconTest, CreateAddsTheRecordAndTheDestructorRemovesIt) {
    {
        core::CTrayIcon icon(&window, 0x466, std::string(80, 'x'), 128, 143);
        ASSERT_TRUE(icon.iconAdded());
        ASSERT_EQ(desktop.notifications.size(), 1u);
        const auto& n = desktop.notifications[0];
        EXPECT_EQ(n.operation, host::NIM_ADD);
        EXPECT_EQ(n.data.size, 88u);
        EXPECT_EQ(n.data.id, 143u);
        EXPECT_EQ(n.data.callbackMessage, 0x466u);
        EXPECT_EQ(n.data.flags, host::NIF_MESSAGE | host::NIF_ICON | host::NIF_TIP);
        EXPECT_EQ(icon.GetTooltipText().size(), 63u);  // a longer tip is cut
        EXPECT_TRUE(icon.SetTooltipText("新提示"));
        EXPECT_EQ(icon.GetTooltipText(), "新提示");
        EXPECT_TRUE(icon.MoveToRight());
        EXPECT_FALSE(icon.iconHidden());
    }
    // Read only after the block has ended, so that the destructor's own entry is the last one.
    ASSERT_GE(desktop.notifications.size(), 4u);
    EXPECT_EQ(desktop.notifications.back().operation, host::NIM_DELETE);
}

TEST_F(TrayIconTest, DoubleClickTogglesTheWindowAndOtherIdsAreIgnored) {
    core::CTrayIcon icon(&window, 0x466, "tip", 128, 143);
    ASSERT_TRUE(window.isWindowVisible());
    EXPECT_EQ(icon.OnTrayNotification(143, host::WM_LBUTTONDBLCLK), 1);
    EXPECT_FALSE(window.isWindowVisible());
    EXPECT_EQ(icon.OnTrayNotification(143, host::WM_LBUTTONDBLCLK), 1);
    EXPECT_TRUE(window.isWindowVisible());
    EXPECT_TRUE(window.isForeground());
    // The icon was created with id 143, so 144 returns 0 and leaves the window shown.
    EXPECT_EQ(icon.OnTrayNotification(144, host::WM_LBUTTONDBLCLK), 0);
    EXPECT_TRUE(window.isWindowVisible());
}

TEST_F(TrayIconTest, RightClickShowsTheMenuAndPostsTheChosenCommand) {
    core::CTrayIcon icon(&window, 0x466, "tip", 128, 143);
    desktop.menuChoice = idc::kExitCommand;
    EXPECT_EQ(icon.OnTrayNotification(143, host::WM_RBUTTONUP), 1);
    ASSERT_EQ(desktop.menus.size(), 1u);
    EXPECT_EQ(desktop.menus[0].text, "菜单");
    EXPECT_TRUE(desktop.menus[0].items[0].isDefault);
    EXPECT_EQ(window.pendingMessages(), 1u);
    desktop.menuChoice = 0;  // dismissed: nothing posted
    icon.OnTrayNotification(143, host::WM_RBUTTONUP);
    // Still the one command from the first click, which nothing here has taken from the queue.
    EXPECT_EQ(window.pendingMessages(), 1u);
}

}  // namespace
}  // namespace panel::test
