// The Qt desktop services and clock on their own.
#include "QtPanelHarness.h"

#include "panel/host/MessageQueue.h"
#include "panel/qt/TrayClicks.h"

#include <QAction>
#include <QMenu>
#include <QtTest/QTest>

#include <thread>

using namespace panel;
using namespace panel::qt;
using namespace std::chrono_literals;

TEST(QtDesktop, TrayMenuShowsItsDefaultItemBoldAndReturnsTheChosenCommand) {
    QtDesktop desktop;
    host::PopupMenu popup{"菜单", {{32771, "退出", true}}};
    QString seenText;
    bool seenBold = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty()) return;
        QAction* item = menu->actions().front();
        seenText = item->text();
        seenBold = item->font().bold() && menu->defaultAction() == item;
        // Chosen with the keyboard, the way a user picks a menu item.
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start(5);
    // Never hang the test: whatever happens, the menu is gone after a while. The timer ends with
    // the test, so it never closes a menu of a later one.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
    });
    guard.start(5000);
    EXPECT_EQ(desktop.trackPopupMenu(popup, {10, 10}), 32771u);
    EXPECT_EQ(seenText.toStdString(), "退出");
    EXPECT_TRUE(seenBold);
}

TEST(QtDesktop, WithoutANotificationAreaNoIconIsAddedOrModified) {
    QtDesktop desktop;
    host::NotifyIconData data;
    data.id = 143;
    data.flags = host::NIF_MESSAGE | host::NIF_ICON | host::NIF_TIP;
    // The offscreen platform has no notification area, as a desktop without a tray.
    EXPECT_FALSE(desktop.notifyIcon(host::NIM_ADD, data));
    EXPECT_FALSE(desktop.notifyIcon(host::NIM_MODIFY, data));
    EXPECT_FALSE(desktop.trayIconShown());
}

TEST(QtDesktop, ATipCutThroughACharacterLeavesThatCharacterOut) {
    host::NotifyIconData data;
    const std::string tip = std::string(61, 'x') + "控";  // 61 + 3 bytes: the cut falls inside
    std::copy_n(tip.begin(), 63, data.tip.begin());
    EXPECT_EQ(QtDesktop::tipText(data), QString(61, 'x'));
    const std::string whole = "Hestra控制面板";
    data.tip.fill('\0');
    std::copy(whole.begin(), whole.end(), data.tip.begin());
    EXPECT_EQ(QtDesktop::tipText(data).toStdString(), whole);
}

TEST(TrayClicks, ClicksBecomeTheShellsMouseMessagesOnEitherKindOfTray) {
    using R = QSystemTrayIcon::ActivationReason;
    struct Step {
        R why;
        int64_t at;
        uint32_t expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const uint32_t up = host::WM_LBUTTONUP, dbl = host::WM_LBUTTONDBLCLK, right = host::WM_RBUTTONUP;
    const Case cases[] = {
        // A tray that tells double clicks: one double click, then a new click begins afresh.
        {"told", {{R::Trigger, 0, up}, {R::DoubleClick, 150, dbl}, {R::Trigger, 300, up}}},
        // A tray that reports every click alone: two quick ones are a double click, a third
        // begins a new one, slow ones stay single.
        {"single clicks",
         {{R::Trigger, 0, up},
          {R::Trigger, 200, dbl},
          {R::Trigger, 300, up},
          {R::Trigger, 1000, up},
          {R::Trigger, 1401, up}}},
        // A right click in between breaks a double click; the middle button means nothing.
        {"others",
         {{R::Trigger, 0, up}, {R::Context, 50, right}, {R::Trigger, 100, up}, {R::MiddleClick, 120, 0}}},
    };
    for (const Case& c : cases) {
        TrayClicks clicks;
        for (const Step& s : c.steps)
            EXPECT_EQ(clicks.message(s.why, s.at, 400), s.expected) << c.name << " at " << s.at;
    }
}

TEST(QtClock, AnIdleWaitEndsWhenAnotherThreadPostsAndSleepsKeepQtRunning) {
    QtClock clock;
    host::MessageQueue queue;
    std::thread poster([&] {
        std::this_thread::sleep_for(30ms);
        queue.post(host::Message{0x464, 0, 0, 0, {}});
    });
    const uint32_t start = clock.tickCount();
    clock.waitIdle(queue, start + 5000);
    EXPECT_LT(clock.tickCount() - start, 2000u);
    EXPECT_FALSE(queue.empty());
    poster.join();

    // Qt's timers run during a sleep: the window keeps working while the program waits.
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    clock.sleep(20);
    EXPECT_TRUE(fired);
    // A deadline ends an idle wait with nothing posted.
    host::MessageQueue quiet;
    const uint32_t before = clock.tickCount();
    clock.waitIdle(quiet, before + 20);
    EXPECT_GE(clock.tickCount() - before, 19u);
    clock.forgetQueue(queue);
    clock.forgetQueue(quiet);
}
