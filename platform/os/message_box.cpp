#include "platform/os/message_box.h"

#include "platform/os/realtime_thread.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace platform::os {
namespace {

// Runs `argv[0]` found on PATH with the given arguments (no shell) and waits for it.
bool RunAndWait(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

class DesktopPresenter final : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& r) override {
        std::fprintf(stderr, "[%s] %s\n", r.caption.c_str(), r.text.c_str());
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return 1;
        if (RunAndWait(
                {"zenity", "--info", "--no-wrap", "--no-markup", "--title", r.caption, "--text", r.text})) {
            return 1;
        }
        RunAndWait({"xmessage", "-center", "-title", r.caption, "-buttons", "OK", r.text});
        return 1;
    }
};

DesktopPresenter defaultPresenter;
std::atomic<MessageBoxPresenter*> installed{nullptr};

}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return installed.exchange(presenter);
}

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style) {
    if (IsRealtimeThread()) return 0;
    MessageBoxPresenter* presenter = installed.load();
    if (presenter == nullptr) presenter = &defaultPresenter;
    return presenter->Present(MessageBoxRequest{owner, text, caption, style});
}

}  // namespace platform::os
