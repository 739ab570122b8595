#include "platform/os/dialog_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform::os {
namespace {

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::unique_ptr<DialogProcess> DialogProcess::Start(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) return nullptr;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return nullptr;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A group of its own: ending the dialog ends whatever the program started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        return nullptr;
    }
    fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<DialogProcess>(new DialogProcess(int(pid), pipeFds[0]));
}

DialogProcess::~DialogProcess() {
    if (!ended) {
        kill(-pid, SIGTERM);
        int status = 0;
        bool reaped = false;
        // A dialog program goes at once on SIGTERM; 2 ms at most are given before SIGKILL.
        for (int i = 0; i < 8 && !reaped; ++i) {
            const pid_t got = waitpid(pid, &status, WNOHANG);
            reaped = got == pid || (got < 0 && errno != EINTR);
            if (!reaped) std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        if (!reaped) {
            // The group still exists while its leader is not reaped, so this reaches only it.
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        } else {
            // What the program started and left behind in its group goes with it.
            kill(-pid, SIGKILL);
        }
    }
    if (outputFd >= 0) close(outputFd);
}

void DialogProcess::Detach() {
    if (ended) return;
    ended = true;
    if (outputFd >= 0) {
        close(outputFd);
        outputFd = -1;
    }
    ReapInBackground(pid);
}

void DialogProcess::ReadAvailable() {
    if (outputFd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(outputFd, buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {  // every writer has gone
            close(outputFd);
            outputFd = -1;
        }
        return;  // EAGAIN: nothing more for now
    }
}

bool DialogProcess::Poll() {
    if (ended) return true;
    ReadAvailable();
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    // Reaped (or not ours to reap: a host that ignores SIGCHLD has its children reaped for it).
    result.exitCode = got == pid ? ExitCodeOf(status) : -1;
    ended = true;
    ReadAvailable();
    // Anything left in the group (a helper the program started) goes with it.
    kill(-pid, SIGKILL);
    if (outputFd >= 0) {
        close(outputFd);
        outputFd = -1;
    }
    return true;
}

}  // namespace platform::os
