// The desktop's own zenity showing a notice on a virtual X server of the test's own: a notice the
// user dismisses at once is over (the fallback never shows it again); a notice zenity cannot show
// (its display is gone) is shown by the fallback, xmessage (a stand-in here).
#include "platform/os/message_box.h"
#include "platform/os/modal_dialog.h"
#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/VirtualDisplay.h"

namespace {

using namespace platform::os;

class NoticeX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProgramOnPath("zenity")) GTEST_SKIP() << "zenity is not installed (Debian package zenity)";
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        presenter = SetMessageBoxPresenter(nullptr);
    }
    void TearDown() override { SetMessageBoxPresenter(presenter); }

    MessageBoxPresenter* presenter = nullptr;
    testsupport::TempFolder folder{"notice-x11"};
    testsupport::HeldDialog xmessage{folder, "xmessage"};
    // The stand-in xmessage first, the system's zenity after it.
    testsupport::ScopedEnv path{"PATH", xmessage.binFolder() + ":" + std::getenv("PATH")};
};

TEST_F(NoticeX11, ANoticeDismissedAtOnceIsNotShownAgainByTheFallback) {
    testsupport::VirtualDisplay server;
    ASSERT_TRUE(server.isRunning()) << "no Xvfb could be started";
    const testsupport::ScopedEnv display("DISPLAY", server.display());
    testsupport::PollingOwner owner;
    const DialogOwnerScope scope(&owner);
    ShowMessageBox(nullptr, "broken.fxp is not a preset", "Load", kMessageBoxIconError);
    ASSERT_TRUE(owner.DialogOpen());
    // Escape as soon as the notice shows: zenity's answer for a window closed unanswered.
    ASSERT_TRUE(testsupport::TypeKeyInWindowOf(server.display(), owner.DialogProcessId(), "Escape"))
        << "zenity's window never showed, or the server has no XTest";
    EXPECT_TRUE(owner.pollUntilClosed(10000));
    EXPECT_EQ(xmessage.starts(), 0) << "the dismissed notice came back";
}

TEST_F(NoticeX11, ANoticeZenityCannotShowIsShownByTheFallback) {
    // A display no server has: the machine may run other X servers (tests, desktops) at low numbers.
    int free = 6000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const testsupport::ScopedEnv display("DISPLAY", ":" + std::to_string(free));
    testsupport::PollingOwner owner;
    const DialogOwnerScope scope(&owner);
    ShowMessageBox(nullptr, "broken.fxp is not a preset", "Load", kMessageBoxIconError);
    ASSERT_TRUE(xmessage.waitForStart(1));
    EXPECT_EQ(xmessage.arguments(1).back(), "broken.fxp is not a preset");
    EXPECT_TRUE(xmessage.answer(1, ""));
    EXPECT_TRUE(owner.pollUntilClosed());
}

}  // namespace
