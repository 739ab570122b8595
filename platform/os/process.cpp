#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace platform::os {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable file `name` names: itself when it holds a '/', else the first match on PATH.
std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
        candidate.push_back('/');
        candidate.append(name);
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

// The detached program itself, in the grandchild: no standard input, nothing of ours open.
void ExecDetached(const void* context) {
    const auto* program = static_cast<const PreparedProgram*>(context);
    ResetSignalsInChild();
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != STDIN_FILENO) dup2(null, STDIN_FILENO);
    CloseDescriptorsFrom(3);
    program->ExecInChild();
}

}  // namespace

std::unique_ptr<PreparedProgram> PreparedProgram::Of(const std::vector<std::string>& args) {
    if (args.empty()) return nullptr;
    std::string path = FindProgram(args[0]);
    if (path.empty()) return nullptr;
    std::unique_ptr<PreparedProgram> program(new PreparedProgram());
    program->path = std::move(path);
    program->args = args;
    for (const std::string& a : program->args) program->argv.push_back(const_cast<char*>(a.c_str()));
    program->argv.push_back(nullptr);
    program->envp = environ;
    return program;
}

void PreparedProgram::ExecInChild() const {
    execve(path.c_str(), argv.data(), envp);
    _exit(127);
}

int PreparedProgram::SpawnFromChild(int group) const {
    // Attributes only: file actions would allocate.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, group);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), envp);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? int(pid) : -1;
}

void ResetSignalsInChild() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int s = 1; s < NSIG; ++s) sigaction(s, &defaults, nullptr);  // SIGKILL & co. refuse: fine
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseDescriptorsFrom(int first) {
    if (close_range(unsigned(first), ~0U, 0) == 0) return;
    // Kernels before 5.9: every possible descriptor.
    struct rlimit limit {};
    rlim_t last = 65536;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < last)
        last = limit.rlim_cur;
    for (rlim_t fd = rlim_t(first); fd < last; ++fd) close(int(fd));
}

bool RunOrphaned(void (*body)(const void* context), const void* context) {
    // Blocked across the forks, so that no handler of the host runs in a child; the children set
    // their own signals up.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t intermediate = fork();
    if (intermediate == 0) {
        // _Fork: no fork handlers (the host's may take locks nobody would free in this copy).
        const pid_t orphan = _Fork();
        if (orphan == 0) {
            body(context);
            _exit(127);
        }
        _exit(orphan > 0 ? 0 : 1);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (intermediate < 0) return false;
    int status = 0;
    pid_t got = 0;
    while ((got = waitpid(intermediate, &status, 0)) < 0 && errno == EINTR) {}
    // A host that ignores SIGCHLD has its children reaped for it: the status is not ours to see.
    if (got < 0) return errno == ECHILD;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SpawnDetached(const std::vector<std::string>& args) {
    const std::unique_ptr<PreparedProgram> program = PreparedProgram::Of(args);
    return program && RunOrphaned(&ExecDetached, program.get());
}

bool ProgramOnPath(const std::string& name) {
    return name.find('/') == std::string::npos && !FindProgram(name).empty();
}

}  // namespace platform::os
