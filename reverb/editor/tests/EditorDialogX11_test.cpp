// The reverb's Save dialog beside a host: the plug-in is loaded as a host loads it, its editor
// opens in a real X11 window, the host's one thread calls effEditIdle every 10 ms, and a stand-in
// zenity stays open until the test answers it. Every host call comes back while the dialog's
// process runs; the answer then saves the file. Closing the editor or deleting the plug-in with
// the dialog open ends the dialog's process and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tools/testsupport/DrawingLibraries.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/VirtualDisplay.h"
#include "tools/vsthost/Plugin.h"

namespace {

using Clock = std::chrono::steady_clock;

// The Quick Save button; with the program changed and no file yet it opens the Save dialog.
constexpr int kQuickSaveX = 285, kQuickSaveY = 12;
// The Modulation knob.
constexpr int kKnobX = 630, kKnobY = 380;
constexpr int kDecay = 3;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// An X server, the stand-in zenity, a data folder of the test's own and the plug-in with its
// editor open in a host window.
struct Scene {
    testsupport::VirtualDisplay server{1024, 768};
    testsupport::TempFolder folder{"kelmora-dialog-x11"};
    testsupport::HeldDialog zenity{folder};
    std::unique_ptr<testsupport::ScopedEnv> display, path, data, config;
    std::unique_ptr<vsthost::Plugin> plugin;
    bool editorOpen = false;

    bool start() {
        if (!server.isRunning()) return false;
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server.display());
        path = std::make_unique<testsupport::ScopedEnv>("PATH", zenity.binFolder());
        data = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", folder.makeFolder("data"));
        config = std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", folder.makeFolder("config"));
        testsupport::KeepDrawingLibrariesLoaded();
        plugin = vsthost::Plugin::load(KELMORA_PLUGIN);
        void* window = server.createHostWindow(750, 465);
        if (window == nullptr) return false;
        plugin->dispatch(effEditOpen, 0, 0, window);
        editorOpen = true;
        return true;
    }
    void idle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            plugin->dispatch(effEditIdle);
            Pause(10);
        }
    }
    // The host changes a parameter (the program is then modified: Quick Save lights) and the user
    // clicks Quick Save; true once the dialog's program has started.
    bool openSaveDialog(testsupport::PointerHand& hand) {
        plugin->setParameter(kDecay, 0.8f);
        idle(30);
        hand.moveTo(kQuickSaveX, kQuickSaveY);
        idle(3);
        // Pressed and let go before the host's next call: the button's mouse loop holds the
        // host's thread until the release.
        hand.press(1);
        hand.release(1);
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (zenity.starts() == 0 && Clock::now() < limit) idle(1);
        return zenity.starts() == 1;
    }
    size_t automations() const { return plugin->countCalls(audioMasterAutomate); }
    ~Scene() {
        if (plugin && editorOpen) plugin->dispatch(effEditClose);
        plugin.reset();
    }
};

TEST(ReverbDialogBesideTheHost, HostCallsComeBackWhileTheSaveDialogRunsAndItsAnswerSaves) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    Scene scene;
    ASSERT_TRUE(scene.start()) << "no Xvfb could be started";
    testsupport::PointerHand hand(scene.server.display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
    ASSERT_TRUE(scene.openSaveDialog(hand));
    EXPECT_EQ(scene.zenity.arguments(1).front(), "--file-selection");
    const std::string chosen = scene.folder.file("Kept Room");

    // The user waits until the host's thread has come back many times while the dialog's
    // process runs, drags a knob behind the dialog meanwhile and then answers. The host counts
    // its rounds and keeps the longest call.
    std::atomic<int> rounds{0};
    std::atomic<bool> answered{false}, cameBack{true}, userDone{false};
    std::atomic<size_t> automationsBefore{scene.automations()};
    std::thread user([&] {
        const auto roundsPass = [&](int count) {
            const int until = rounds + count;
            for (int i = 0; i < 1000 && rounds < until; ++i) Pause(5);
            if (rounds < until) cameBack = false;
        };
        roundsPass(20);
        hand.moveTo(kKnobX, kKnobY);
        hand.press(1);
        hand.moveTo(kKnobX, kKnobY - 40);
        hand.release(1);
        roundsPass(20);
        answered = scene.zenity.answer(1, chosen + "\n", 0);
        userDone = true;
    });
    double longestMs = 0.0;
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!userDone && Clock::now() < limit) {
        const auto before = Clock::now();
        scene.plugin->dispatch(effEditIdle);
        longestMs =
            std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        ++rounds;
        Pause(10);
    }
    user.join();
    std::printf("longest effEditIdle while the reverb's Save dialog was open: %.2f ms over %d calls\n",
                longestMs, rounds.load());
    EXPECT_TRUE(cameBack) << "the host's thread was held while the dialog was open";
    ASSERT_TRUE(answered);
    EXPECT_EQ(scene.automations(), automationsBefore) << "a drag behind the dialog edited a parameter";

    // The answer continues the save from the host's next idle calls.
    const auto saved = Clock::now() + std::chrono::seconds(10);
    while (!scene.folder.exists("Kept Room.fxp") && Clock::now() < saved) scene.idle(1);
    EXPECT_TRUE(scene.folder.exists("Kept Room.fxp"));
    char name[kVstMaxProgNameLen + 1] = {};
    scene.plugin->dispatch(effGetProgramName, 0, 0, name);
    EXPECT_STREQ(name, "Kept Room");
}

TEST(ReverbDialogBesideTheHost, ClosingTheEditorOrDeletingThePluginEndsTheDialogAndWritesNothing) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "plug-in deleted with its editor open" : "editor closed");
        Scene scene;
        ASSERT_TRUE(scene.start()) << "no Xvfb could be started";
        testsupport::PointerHand hand(scene.server.display());
        if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
        ASSERT_TRUE(scene.openSaveDialog(hand));
        const int pid = scene.zenity.processId(1);
        scene.idle(5);

        const auto before = Clock::now();
        if (deleting) {
            scene.editorOpen = false;  // a host that deletes the plug-in without closing its editor
            scene.plugin.reset();
        } else {
            scene.plugin->dispatch(effEditClose);
            scene.editorOpen = false;
        }
        std::printf("%s while the Save dialog was open: %.2f ms\n",
                    deleting ? "deleting the plug-in" : "effEditClose",
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        EXPECT_FALSE(testsupport::ProcessExists(pid));  // ended and reaped: no zombie
        // Nobody is there to hear an answer any more, and nothing is written.
        EXPECT_FALSE(scene.zenity.answer(1, scene.folder.file("Written") + "\n", 0));
        if (!deleting) scene.idle(5);
        EXPECT_FALSE(scene.folder.exists("Written.fxp"));
        EXPECT_FALSE(scene.folder.exists("Written"));
    }
}

}  // namespace
