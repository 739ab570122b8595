// Dialogs beside the host: one host thread drives two kit editors (two instances of the kit's test
// plug-in) with effEditIdle every 10 ms while one of them has a file dialog open whose stand-in
// zenity stays open until the test answers it. Every host call comes back while the dialog's
// process runs, the other editor keeps drawing, and the answer completes the save (replace
// question included); closing the editor or deleting the plug-in ends the dialog's process and
// writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/testsupport/DrawingLibraries.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/VirtualDisplay.h"
#include "tools/vsthost/Plugin.h"
// Xlib's macros (None, Bool) would spoil gtest's names: after it.
#include <X11/Xlib.h>

namespace vsthost {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEditorWidth = 400;
constexpr int kEditorHeight = 300;
constexpr int kSecondTop = 320;  // the second editor's window, below the first
struct Point {
    int x, y;
};
constexpr Point kFileButton{160, 160};  // the kit editor's button that opens a save dialog

// The test's X server, stand-in zenity, log and two kit editors in host windows of their own.
struct TwoEditors {
    testsupport::VirtualDisplay server{1024, 768};
    testsupport::TempFolder folder{"vsthost-dialog"};
    testsupport::HeldDialog zenity{folder};
    std::unique_ptr<testsupport::ScopedEnv> display, path, log;
    Display* host = nullptr;
    std::unique_ptr<Plugin> plugins[2];
    Window windows[2] = {};
    bool open[2] = {false, false};

    bool start() {
        if (!server.isRunning()) return false;
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server.display());
        path = std::make_unique<testsupport::ScopedEnv>("PATH", zenity.binFolder());
        log = std::make_unique<testsupport::ScopedEnv>("TESTKIT_LOG", folder.file("editor.log"));
        host = XOpenDisplay(server.display().c_str());
        if (!host) return false;
        testsupport::KeepDrawingLibrariesLoaded();
        for (int i = 0; i < 2; ++i) {
            plugins[i] = Plugin::load(TESTKITPLUGIN_PATH);
            windows[i] = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, i * kSecondTop, kEditorWidth,
                                             kEditorHeight, 0, 0, 0);
            XMapWindow(host, windows[i]);
            XSync(host, False);
            plugins[i]->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(windows[i]));
            open[i] = true;
        }
        return true;
    }
    void closeEditor(int i) {
        if (!open[i]) return;
        open[i] = false;
        plugins[i]->dispatch(effEditClose);
    }
    ~TwoEditors() {
        for (int i = 0; i < 2; ++i) {
            if (!plugins[i]) continue;
            closeEditor(i);
            plugins[i].reset();
        }
        if (host) XCloseDisplay(host);
    }
    std::string logText() const { return testsupport::readFile(folder.file("editor.log")); }
};

// The longest host call of each kind while the dialog was open, printed as figures.
struct Longest {
    double idleMs = 0.0;
    void took(Clock::time_point since) {
        idleMs = std::max(idleMs, std::chrono::duration<double, std::milli>(Clock::now() - since).count());
    }
};

TEST(DialogBesideTheHost, OneHostThreadKeepsBothEditorsGoingWhileADialogIsOpen) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    TwoEditors scene;
    ASSERT_TRUE(scene.start()) << "no Xvfb could be started";
    testsupport::PointerHand hand(scene.server.display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
    // The kit editor proposes "/tmp/my presets/Hall $1.fxp"; the user names "My" in a folder where
    // "My.fxp" exists: the save asks about replacing it.
    scene.folder.write("presets/My.fxp", "old");
    const std::string chosen = scene.folder.file("presets/My");
    const testsupport::HeldDialog& zenity = scene.zenity;

    // Rounds of the host's thread (effEditIdle to both editors) that came back while a dialog's
    // process was running and not yet answered: counted by the host, awaited by the user.
    std::atomic<int> roundsWhileOpen{0};
    std::atomic<bool> dialogRunning{false}, done{false};
    std::vector<std::uint32_t> early, late;
    int secondStarts = -1;
    bool answeredAll = true;
    bool hostCameBack = true;  // every wait for the host's rounds was met
    std::thread user([&] {
        const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        const auto click = [&](int x, int y) {
            hand.moveTo(x, y);
            pause(30);
            hand.press(1);
            pause(20);
            hand.release(1);
        };
        const auto roundsPass = [&](int count) {
            const int until = roundsWhileOpen + count;
            for (int i = 0; i < 1000 && roundsWhileOpen < until; ++i) pause(5);
            if (roundsWhileOpen < until) hostCameBack = false;
        };
        // Waits for start n, lets the host's thread come back `rounds` times meanwhile, answers.
        const auto holdThenAnswer = [&](int n, int rounds, const std::string& output, int code) {
            if (!zenity.waitForStart(n, 5000)) return false;
            dialogRunning = true;
            roundsPass(rounds);
            dialogRunning = false;
            return zenity.answer(n, output, code);
        };
        pause(300);
        click(kFileButton.x, kFileButton.y);  // Save in the first editor
        if (zenity.waitForStart(1, 5000)) {
            dialogRunning = true;
            roundsPass(10);
            early = testsupport::CaptureScreen(scene.server.display(), 100, kSecondTop + 20, 60, 60);
            click(kFileButton.x, kFileButton.y);  // again, while it is open: starts nothing
            roundsPass(20);
            late = testsupport::CaptureScreen(scene.server.display(), 100, kSecondTop + 20, 60, 60);
            secondStarts = zenity.starts();
            dialogRunning = false;
        }
        // Answered in any case, so that a host thread held by the dialog is let go.
        answeredAll = zenity.answer(1, chosen + "\n", 0);
        answeredAll = holdThenAnswer(2, 10, "Yes\n", 1) && answeredAll;  // replace it
        pause(200);
        click(kFileButton.x, kFileButton.y);  // a second save: the same name, then No
        answeredAll = holdThenAnswer(3, 10, chosen + "\n", 0) && answeredAll;
        answeredAll = holdThenAnswer(4, 10, "No\n", 1) && answeredAll;
        pause(300);
        done = true;
    });

    Longest longest;
    float automation = 0.f;
    const auto limit = Clock::now() + std::chrono::seconds(40);
    while (!done && Clock::now() < limit) {
        // The host automates the second plug-in's knob: its editor shows it from its idle.
        automation = automation >= 1.f ? 0.f : automation + 0.05f;
        scene.plugins[1]->setParameter(1, automation);
        const bool running = dialogRunning;
        for (int i = 0; i < 2; ++i) {
            const auto before = Clock::now();
            scene.plugins[i]->dispatch(effEditIdle);
            if (running) longest.took(before);
        }
        if (running) ++roundsWhileOpen;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    user.join();
    std::printf("longest effEditIdle while a dialog was open: %.2f ms\n", longest.idleMs);

    EXPECT_TRUE(hostCameBack) << "the host's thread was held while a dialog was open";
    EXPECT_GE(roundsWhileOpen, 60);
    EXPECT_TRUE(answeredAll);
    EXPECT_EQ(secondStarts, 1);  // the click behind the dialog started nothing
    ASSERT_FALSE(early.empty());
    EXPECT_NE(early, late) << "the other editor did not draw while the dialog was open";
    // Each save ended once its question was answered: replaced on Yes, refused on No.
    const std::string log = scene.logText();
    const size_t replaced = log.find("file 1 " + chosen + ".fxp\n");
    ASSERT_NE(replaced, std::string::npos) << log;
    EXPECT_NE(log.find("file 0\n", replaced), std::string::npos) << log;
    EXPECT_EQ(log.find("file refused"), std::string::npos) << log;
    EXPECT_EQ(zenity.starts(), 4);
    EXPECT_EQ(zenity.arguments(2).front(), "--question");
}

TEST(DialogBesideTheHost, ClosingTheEditorOrDeletingThePluginEndsTheDialogAndWritesNothing) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    for (const bool deleteOnly : {false, true}) {
        SCOPED_TRACE(deleteOnly ? "plug-in deleted with its editor open" : "editor closed");
        TwoEditors scene;
        ASSERT_TRUE(scene.start()) << "no Xvfb could be started";
        testsupport::PointerHand hand(scene.server.display());
        if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
        hand.moveTo(kFileButton.x, kFileButton.y);
        hand.press(1);
        hand.release(1);
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (scene.zenity.starts() == 0 && Clock::now() < limit) {
            for (auto& plugin : scene.plugins) plugin->dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(scene.zenity.starts(), 1);
        const int pid = scene.zenity.processId(1);
        for (int i = 0; i < 5; ++i)
            for (auto& plugin : scene.plugins) plugin->dispatch(effEditIdle);

        const auto before = Clock::now();
        if (deleteOnly) {
            scene.open[0] = false;  // a host that deletes the plug-in without closing its editor
            scene.plugins[0].reset();
        } else {
            scene.closeEditor(0);
        }
        std::printf("%s while a dialog was open: %.2f ms\n",
                    deleteOnly ? "deleting the plug-in" : "effEditClose",
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        EXPECT_FALSE(testsupport::ProcessExists(pid));
        // Nobody is there to answer any more, and nothing is written.
        EXPECT_FALSE(scene.zenity.answer(1, scene.folder.file("written") + "\n", 0));
        for (int i = 0; i < 5; ++i) scene.plugins[1]->dispatch(effEditIdle);
        EXPECT_EQ(scene.logText().find("file "), std::string::npos) << scene.logText();
        EXPECT_FALSE(scene.folder.exists("written.fxp"));
    }
}

}  // namespace
}  // namespace vsthost
