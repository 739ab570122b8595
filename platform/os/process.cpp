#include "platform/os/process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// The name part of a "NAME=value" entry, with its '='.
std::string NameOf(const std::string& entry) {
    const size_t equals = entry.find('=');
    return equals == std::string::npos ? entry + "=" : entry.substr(0, equals + 1);
}

// What a program started by SpawnFromChild does between the clone and its exec. It shares the
// starter's memory meanwhile (the starter is suspended until the exec), so it makes raw system
// calls only: no library state, no sanitizer's bookkeeping, nothing that could be left half done
// in the starter's memory.
struct SpawnPlan {
    const char* path;
    char* const* argv;
    char* const* envp;
    pid_t group;
    pid_t starter;
    volatile int failed;  // set by the child before it gives up
};

// The kernel's sigaction record (x86-64, arm64): no restorer is needed for SIG_DFL.
struct KernelSigaction {
    void* handler;
    unsigned long flags;
    void* restorer;
    unsigned long mask;
};

__attribute__((no_sanitize("address", "thread", "undefined"))) int RunSpawned(void* context) {
    auto* plan = static_cast<SpawnPlan*>(context);
    // Killed with its starter, however that ends. A starter killed before the line took effect
    // left this child to someone else already: it goes at once.
    if (syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 ||
        syscall(SYS_getppid) != plan->starter || syscall(SYS_setpgid, 0, plan->group) != 0) {
        plan->failed = 1;
        syscall(SYS_exit_group, 127);
    }
    // Default signals (an ignored one would stay ignored across the exec), none blocked.
    const KernelSigaction defaults{nullptr, 0, nullptr, 0};
    for (long s = 1; s <= 64; ++s) syscall(SYS_rt_sigaction, s, &defaults, nullptr, sizeof defaults.mask);
    const unsigned long none = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    syscall(SYS_execve, plan->path, plan->argv, plan->envp);
    plan->failed = 1;
    syscall(SYS_exit_group, 127);
    return 127;
}

}  // namespace

std::unique_ptr<PreparedProgram> PreparedProgram::Of(const std::vector<std::string>& args,
                                                     const std::vector<std::string>& environment) {
    if (args.empty()) return nullptr;
    std::string path = FindProgram(args[0]);
    if (path.empty()) return nullptr;
    std::unique_ptr<PreparedProgram> program(new PreparedProgram());
    program->path = std::move(path);
    program->args = args;
    for (const std::string& a : program->args) program->argv.push_back(const_cast<char*>(a.c_str()));
    program->argv.push_back(nullptr);
    program->envp = environ;
    if (environment.empty()) return program;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string own(*entry);
        bool replaced = false;
        for (const std::string& e : environment) replaced = replaced || NameOf(e) == NameOf(own);
        if (!replaced) program->environment.push_back(own);
    }
    program->environment.insert(program->environment.end(), environment.begin(), environment.end());
    for (std::string& e : program->environment) program->environmentPointers.push_back(e.data());
    program->environmentPointers.push_back(nullptr);
    program->envp = program->environmentPointers.data();
    return program;
}

void PreparedProgram::ExecInChild() const {
    execve(path.c_str(), argv.data(), envp);
    _exit(127);
}

int PreparedProgram::SpawnFromChild(int group) const {
    // The child runs on a stack of its own until its exec, as posix_spawn's does.
    constexpr size_t kStackSize = 64 * 1024;
    void* stack =
        mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    SpawnPlan plan{path.c_str(), argv.data(), envp, pid_t(group), getpid(), 0};
    // CLONE_VFORK: this returns once the child has exec'd or given up.
    const pid_t child =
        clone(&RunSpawned, static_cast<char*>(stack) + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    munmap(stack, kStackSize);
    if (child < 0) return -1;
    if (plan.failed != 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    return int(child);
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
