// The ZelvoPanel program itself, started as a user starts it: beside the simulated device
// library, in a temporary working folder, on the offscreen platform.
#include "QtPanelHarness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace panel::qt::testing;
using namespace std::chrono_literals;

namespace {

class Program {
public:
    // Starts ZelvoPanel with `folder` as its working folder and its private runtime folder
    // (where the single-instance lock lives); its error output goes to `errors`.
    Program(const std::filesystem::path& folder, const std::filesystem::path& errors) {
        const std::string exe = (platform::hid::programFolder() / "ZelvoPanel").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) ::dup2(fd, 2);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Program() { stop(); }

    // The exit status once it has ended within `limit`, else -1.
    int waitForExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // Asks it to end (SIGTERM); its exit status, or -1 when it had to be killed.
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        const int status = waitForExit(5s);
        if (status < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

bool waitForFile(const std::filesystem::path& p, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(p)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

using testsupport::readFile;

}  // namespace

TEST(ZelvoPanelProgram, ASecondStartWarnsAndEndsWhileTheFirstRuns) {
    TempFolder work;
    Program first(work.path(), work.path() / "first.err");
    ASSERT_TRUE(waitForFile(work.path() / "UserConfig_4.ini", 10s)) << readFile(work.path() / "first.err");
    EXPECT_NE(readFile(work.path() / "setting.ini").find("CurrentConfig=1"), std::string::npos);

    Program second(work.path(), work.path() / "second.err");
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_NE(readFile(work.path() / "second.err").find("警告: 已经启动一个应用程序"), std::string::npos);
    EXPECT_EQ(first.waitForExit(100ms), -1) << "the first one keeps running";

    // A stop request ends it cleanly; then a new start runs: it gets past the instance check and
    // writes the settings file anew.
    EXPECT_EQ(first.stop(), 0);
    std::filesystem::remove(work.path() / "setting.ini");
    Program third(work.path(), work.path() / "third.err");
    EXPECT_TRUE(waitForFile(work.path() / "setting.ini", 10s)) << readFile(work.path() / "third.err");
}
