// The reverb's notice from its constructor (a broken autoload file in the user folder) as hosts
// meet it: a host deletes the instance and unloads the library while the notice is on screen, and
// lives on when the notice is answered; a host that makes several instances, or loads and unloads
// the library several times, shows one notice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using testsupport::quote;

struct UnloadingHostRun {
    testsupport::TempFolder folder{"kelmora-unload"};
    testsupport::HeldDialog held{folder};
    std::string dataHome = folder.file("data");
    testsupport::CommandResult host;
    std::thread running;

    // A new user's folders from the run command's setup step, and a broken autoload.fxp in the
    // user folder: every instance's constructor says "not a preset of Kelmora Reverb".
    UnloadingHostRun() {
        const testsupport::CommandResult setup =
            testsupport::run("XDG_DATA_HOME=" + quote(dataHome) + " " + quote(KELMORA_SETUP) + " " +
                             quote(KELMORA_FACTORY_SOURCE));
        EXPECT_EQ(setup.status, 0) << setup.output;
        folder.write("data/Kelmora/Reverb/User Presets/autoload.fxp",
                     "not a preset at all, but long enough........");
    }

    // Starts the host (a thread of the test waits for it) with the stand-in zenity on PATH.
    void start(int instances, int cycles = 1) {
        // Its leaks after unloading are not this test's subject; what it is: that it lives on.
        const std::string command =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_DATA_HOME=" +
            quote(dataHome) + " XDG_DATA_DIRS=" + quote(folder.file("none")) +
            " DISPLAY=:77 PATH=" + quote(held.binFolder() + ":/usr/bin:/bin") + " " + quote(UNLOAD_HOST) +
            " " + quote(KELMORA_PLUGIN) + " " + std::to_string(instances) + " " +
            quote(folder.path().string()) + " " + std::to_string(cycles);
        running = std::thread([this, command] { host = testsupport::run(command); });
    }

    bool waitForUnload() const {
        for (int i = 0; i < 4000; ++i) {
            if (folder.exists("unloaded")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The host's open descriptors after each cycle.
    std::vector<int> descriptors() const {
        std::istringstream lines(folder.read("descriptors"));
        std::vector<int> counts;
        for (int count = 0; lines >> count;) counts.push_back(count);
        return counts;
    }

    // Answers the notice and lets the host see it; the host's exit status.
    int answerAndFinish() {
        EXPECT_TRUE(held.answer(1, ""));
        folder.write("answered", "");
        running.join();
        return host.status;
    }

    ~UnloadingHostRun() {
        if (running.joinable()) {
            folder.write("answered", "");
            running.join();
        }
    }
};

TEST(ReverbUnload, TheHostLivesOnWhenANoticeOfTheUnloadedLibraryIsAnswered) {
    UnloadingHostRun run;
    run.start(1);
    ASSERT_TRUE(run.held.waitForStart(1));
    EXPECT_NE(run.held.arguments(1).back().find("not a preset"), std::string::npos);
    ASSERT_TRUE(run.waitForUnload());
    EXPECT_TRUE(testsupport::ProcessRuns(run.held.processId(1)));  // still on screen
    EXPECT_EQ(run.answerAndFinish(), 0) << run.host.output;
}

TEST(ReverbUnload, ThreeInstancesWithOneBrokenAutoloadShowOneNotice) {
    UnloadingHostRun run;
    run.start(3);
    ASSERT_TRUE(run.held.waitForStart(1));
    ASSERT_TRUE(run.waitForUnload());
    EXPECT_EQ(run.held.starts(), 1);
    EXPECT_EQ(run.answerAndFinish(), 0) << run.host.output;
    EXPECT_EQ(run.held.starts(), 1);
}

// A host that rescans: it loads the library, makes an instance, deletes it and unloads the
// library four times while the first notice is on screen. The notice is shown once, and what the
// library keeps for it (its lifeline) is kept once: as many descriptors after the last cycle as
// after the first.
TEST(ReverbUnload, AHostThatReloadsTheLibraryShowsOneNoticeAndKeepsItsDescriptors) {
    UnloadingHostRun run;
    run.start(1, 4);
    ASSERT_TRUE(run.held.waitForStart(1));
    ASSERT_TRUE(run.waitForUnload());
    EXPECT_EQ(run.held.starts(), 1);
    const std::vector<int> descriptors = run.descriptors();
    ASSERT_EQ(descriptors.size(), 4u);
    EXPECT_EQ(descriptors.back(), descriptors.front()) << descriptors[1] << " " << descriptors[2];
    EXPECT_EQ(run.answerAndFinish(), 0) << run.host.output;
}

}  // namespace
