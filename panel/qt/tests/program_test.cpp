// The ZelvoPanel program itself, started as a user starts it: beside the simulated device
// library, in a temporary working folder, on the offscreen platform.
#include "QtPanelHarness.h"

#include "panel/core/MainDialogTemplate.h"
#include "tools/testsupport/VirtualDisplay.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

using namespace panel::qt::testing;
using namespace std::chrono_literals;

namespace {

class Program {
public:
    // Starts the program `exe` with `folder` as its working folder and XDG_RUNTIME_DIR as
    // given (unset when empty); its error output goes to `errors`. It runs on the offscreen
    // platform, or on X when `display` is given.
    Program(const std::filesystem::path& exe, const std::filesystem::path& folder,
            const std::filesystem::path& errors, const std::optional<std::filesystem::path>& runtime,
            const std::string& display = {}) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) ::dup2(fd, 2);
            ::setenv("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb", 1);
            if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
            if (runtime)
                ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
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

// ZelvoPanel under a name of this test's own, beside the simulated device library. The program
// locks out a second copy of the same program file for the user, so the copy keeps this test
// apart from other tests and from a panel the user runs.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::string& name) : path_(platform::hid::programFolder() / name) {
        std::filesystem::remove(path_);
        std::filesystem::copy_file(platform::hid::programFolder() / "ZelvoPanel", path_);
    }
    ~ProgramCopy() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string nameFor(const TempFolder& folder) {
    return "ZelvoPanel-" + folder.path().filename().string();
}

}  // namespace

// However a second copy is started (its own runtime folder, none, another working folder), it
// shows the warning and starts nothing.
TEST(ZelvoPanelProgram, ASecondStartWarnsAndEndsWhileTheFirstRuns) {
    TempFolder work;
    const ProgramCopy exe(nameFor(work));
    Program first(exe.path(), work.path(), work.path() / "first.err", work.path());
    ASSERT_TRUE(waitForFile(work.path() / "UserConfig_4.ini", 10s)) << readFile(work.path() / "first.err");
    EXPECT_NE(readFile(work.path() / "setting.ini").find("CurrentConfig=1"), std::string::npos);

    TempFolder other;
    const std::optional<std::filesystem::path> runtimes[] = {work.path(), other.path(), std::nullopt};
    for (const auto& runtime : runtimes) {
        SCOPED_TRACE(runtime ? runtime->string() : "no XDG_RUNTIME_DIR");
        for (const auto* folder : {&work, &other}) {
            const auto errors = other.path() / "second.err";
            Program second(exe.path(), folder->path(), errors, runtime);
            EXPECT_EQ(second.waitForExit(10s), 0);
            EXPECT_NE(readFile(errors).find("警告: 已经启动一个应用程序"), std::string::npos)
                << readFile(errors);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(other.path() / "setting.ini")) << "the second copy started";
    EXPECT_EQ(first.waitForExit(100ms), -1) << "the first one keeps running";

    // A stop request ends it cleanly; then a new start runs: it gets past the instance check and
    // writes the settings file anew.
    EXPECT_EQ(first.stop(), 0);
    std::filesystem::remove(work.path() / "setting.ini");
    Program third(exe.path(), work.path(), work.path() / "third.err", std::nullopt);
    EXPECT_TRUE(waitForFile(work.path() / "setting.ini", 10s)) << readFile(work.path() / "third.err");
}

// Every start checks who holds the lock by connecting to it, and so can anyone: the running copy
// answers them all, so no number of checks lets a second copy run beside it.
TEST(ZelvoPanelProgram, ASecondStartAfterFiveThousandChecksStillWarnsAndEnds) {
    TempFolder work;
    const ProgramCopy exe(nameFor(work));
    Program first(exe.path(), work.path(), work.path() / "first.err", work.path());
    ASSERT_TRUE(waitForFile(work.path() / "UserConfig_4.ini", 10s)) << readFile(work.path() / "first.err");

    const std::string socketName = platform::os::SingleInstanceLock::socketName(exe.path().filename());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
    int checks = 0;
    for (; checks < 5000; ++checks) {
        // A check waits while the queue is full (for the holder to take one), but not forever.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        while (result != 0 && errno == EINTR)
            result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        ::close(fd);
        if (result != 0) break;
    }
    EXPECT_EQ(checks, 5000) << "the queue stayed full";

    TempFolder other;
    const auto errors = other.path() / "second.err";
    Program second(exe.path(), other.path(), errors, other.path());
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_NE(readFile(errors).find("警告: 已经启动一个应用程序"), std::string::npos) << readFile(errors);
    EXPECT_FALSE(std::filesystem::exists(other.path() / "setting.ini")) << "the second copy started";
    EXPECT_EQ(first.stop(), 0);
}

// A program whose lock cannot be made (here its name is too long for a socket's) still starts,
// and says why it could not make sure that it is the only copy.
TEST(ZelvoPanelProgram, ALockThatCannotBeMadeStillLetsTheOnlyCopyStart) {
    TempFolder work;
    const ProgramCopy exe(nameFor(work) + std::string(120, 'x'));
    Program only(exe.path(), work.path(), work.path() / "only.err", work.path());
    ASSERT_TRUE(waitForFile(work.path() / "UserConfig_4.ini", 10s)) << readFile(work.path() / "only.err");
    EXPECT_EQ(only.waitForExit(100ms), -1);
    EXPECT_EQ(only.stop(), 0);
    const std::string errors = readFile(work.path() / "only.err");
    EXPECT_NE(errors.find("cannot make sure that only one copy runs"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("已经启动一个应用程序"), std::string::npos) << errors;
}

// A stop request (SIGTERM, as a session's end sends) ends the program also while a message box
// waits for the user: here the notice of a save that failed.
TEST(ZelvoPanelProgram, AStopEndsItWhileANoticeIsOnShow) {
    if (!testsupport::VirtualDisplay::available()) GTEST_SKIP() << "no Xvfb";
    testsupport::VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.isRunning());
    testsupport::PointerHand hand(display.display());
    ASSERT_TRUE(hand.ready());
    TempFolder work;
    // A folder where the first configuration file belongs: no save can replace it, root's neither.
    std::filesystem::create_directory(work.path() / "UserConfig_1.ini");
    const ProgramCopy exe(nameFor(work));
    Program panel(exe.path(), work.path(), work.path() / "panel.err", work.path(), display.display());
    ASSERT_TRUE(waitForFile(work.path() / "setting.ini", 10s)) << readFile(work.path() / "panel.err");
    // The window sits at the screen's origin (no window manager): click the monitor volume's up
    // arrow where the dialog template puts it, until the notice comes up in the middle of the
    // screen, clear of the window (the arrows take clicks once the device is open).
    panel::host::VirtualClock clock;
    panel::test::RecordingDesktop desktop;
    panel::host::DialogHost layout(panel::core::mainDialogTemplate(), clock, desktop);
    const panel::host::Rect spin = layout.duToPixels(layout.find(panel::core::idc::kMonitorSpin)->rect);
    const auto shown = [&] {
        const auto pixel = testsupport::CaptureScreen(display.display(), 512, 384, 1, 1);
        return !pixel.empty() && pixel[0] != 0;
    };
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!shown() && std::chrono::steady_clock::now() < end) {
        hand.moveTo((spin.left + spin.right) / 2, spin.top + spin.height() / 4);
        hand.press(1);
        hand.release(1);
        for (int i = 0; i < 25 && !shown(); ++i) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(shown()) << "no notice came up";
    EXPECT_EQ(panel.stop(), 0) << "the box held the stop back";
}
