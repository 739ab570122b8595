// Opening a web address and running helper programs: an argument vector, never a shell.
#include "platform/os/process.h"
#include "platform/os/url_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using platform::os::OpenUrl;

// A stand-in program that writes each of its arguments on a line of its own into `record`.
void writeRecorder(const testsupport::TempFolder& folder, const std::string& name,
                   const std::string& record) {
    const std::string path =
        folder.write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                        record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
    chmod(path.c_str(), 0755);
}

std::string waitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        const std::string text = testsupport::readFile(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(UrlLauncher, HandsTheAddressToXdgOpenAsOneArgument) {
    testsupport::TempFolder folder("url-launcher");
    const std::string record = folder.file("args.txt");
    writeRecorder(folder, "xdg-open", record);
    testsupport::ScopedEnv path("PATH", folder.file("bin") + ":/usr/bin:/bin");

    const std::string url = "https://example.org/a b;$(touch pwned)&x=`id`";
    ASSERT_TRUE(OpenUrl(url));
    EXPECT_EQ(waitForFile(record), url + "\n");
    EXPECT_FALSE(folder.exists("pwned"));

    // What would read as an option, and nothing at all, are refused.
    EXPECT_FALSE(OpenUrl("--help"));
    EXPECT_FALSE(OpenUrl(""));
}

TEST(UrlLauncher, FailsWithoutXdgOpenAndTestsCanRecordInstead) {
    testsupport::TempFolder folder("url-launcher");
    testsupport::ScopedEnv path("PATH", folder.path().string());
    EXPECT_FALSE(OpenUrl("https://example.org/"));

    static std::vector<std::string> opened;
    auto before = platform::os::SetUrlOpener([](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(OpenUrl("https://example.org/"));
    platform::os::SetUrlOpener(before);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
}

// The program runs on by itself: it is no child of ours (nothing to reap, no zombie) and no thread
// waits for it (a host may unload the library the next moment).
TEST(Process, SpawnDetachedLeavesNoChildAndNoThreadBehind) {
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const auto before = threads();
    ASSERT_TRUE(platform::os::SpawnDetached({"sleep", "1"}));
    EXPECT_EQ(threads(), before);
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(platform::os::SpawnDetached({"no-such-program-here"}));
}

TEST(Process, ProgramOnPath) {
    EXPECT_TRUE(platform::os::ProgramOnPath("sh"));
    EXPECT_FALSE(platform::os::ProgramOnPath("no-such-program-here"));
}

}  // namespace
