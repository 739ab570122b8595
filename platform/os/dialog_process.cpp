#include "platform/os/dialog_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

namespace platform::os {
namespace {

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---------------------------------------------------------------------------------------------
// The guardian. Everything from here to Guard() runs in a forked copy of the host: async-signal-
// safe calls only (no allocation, no locks, no std::), everything it needs prepared beforehand.

struct GuardianPlan {
    const PreparedProgram* program = nullptr;
    const PreparedProgram* fallback = nullptr;  // may be null
    int outputWrite = -1;
    int statusWrite = -1;
    int lifelineRead = -1;
};

// The guardian's own descriptors once it has closed everything else.
constexpr int kOutput = 3;
constexpr int kStatus = 4;
constexpr int kLifeline = 5;

constexpr int kFailedAtOnceMs = 1000;  // a program that ends with an error this soon showed nothing
constexpr int kTermGraceMs = 200;      // what the guardian gives SIGTERM before SIGKILL

long MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

void PauseOneMillisecond() {
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

// True once `child` has ended; it stays a zombie (its group stays reachable) until it is reaped.
bool HasEnded(pid_t child, siginfo_t* info) {
    info->si_pid = 0;
    return waitid(P_PID, id_t(child), info, WEXITED | WNOHANG | WNOWAIT) == 0 && info->si_pid == child;
}

int Reap(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

void WriteAll(int fd, const void* data, size_t size) {
    while (write(fd, data, size) < 0 && errno == EINTR) {}
}

// Starts `program`, in the process group `group` (0: a group of its own), its standard output
// `output` (-1: /dev/null). Spawned, not forked: the guardian is a copy of the host, and its memory
// is not copied again. The program's pid, or -1 when it did not start.
pid_t StartChild(const PreparedProgram& program, pid_t group, int output) {
    if (output >= 0) dup2(output, STDOUT_FILENO);
    const pid_t child = program.SpawnFromChild(group);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    return child;
}

// Ends the program's group: SIGTERM, a moment's grace, SIGKILL; then reaps the program.
[[noreturn]] void EndGroupAndExit(pid_t group, pid_t current) {
    kill(-group, SIGTERM);
    siginfo_t info{};
    for (int ms = 0; ms < kTermGraceMs && !HasEnded(current, &info); ++ms) PauseOneMillisecond();
    kill(-group, SIGKILL);
    Reap(current);
    _exit(0);
}

void Guard(const void* context) {
    const GuardianPlan& plan = *static_cast<const GuardianPlan*>(context);
    // Its own pipes at known numbers and every other inherited descriptor closed: a guardian that
    // kept another dialog's lifeline would keep that dialog alive.
    const int output = fcntl(plan.outputWrite, F_DUPFD, 10);
    const int status = fcntl(plan.statusWrite, F_DUPFD, 10);
    const int lifeline = fcntl(plan.lifelineRead, F_DUPFD, 10);
    if (output < 0 || status < 0 || lifeline < 0) _exit(1);
    dup2(output, kOutput);
    dup2(status, kStatus);
    dup2(lifeline, kLifeline);
    CloseDescriptorsFrom(kLifeline + 1);
    for (const int own : {kOutput, kStatus, kLifeline}) fcntl(own, F_SETFD, FD_CLOEXEC);  // not the program's
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (null > kLifeline) close(null);
    }
    // A group of its own: a terminal's Ctrl+C to the host's group must not take the guardian
    // without its dialog. Hang-ups and broken pipes do not end it either.
    setpgid(0, 0);
    ResetSignalsInChild();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int s : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT}) sigaction(s, &ignore, nullptr);

    const pid_t dialog = StartChild(*plan.program, 0, kOutput);
    WriteAll(kStatus, &dialog, sizeof dialog);
    if (dialog < 0) _exit(1);
    close(kOutput);  // the program holds it now: its end is the end of the output
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);

    pid_t current = dialog;
    bool fellBack = false;
    for (;;) {
        // Woken when the program ends (pidfd) or the lifeline closes; a short timeout where the
        // kernel has no pidfd.
        const int processFd = int(syscall(SYS_pidfd_open, current, 0));
        pollfd watched[2] = {{kLifeline, POLLIN, 0}, {processFd, POLLIN, 0}};
        siginfo_t info{};
        while (!HasEnded(current, &info)) {
            if (poll(watched, processFd >= 0 ? 2 : 1, processFd >= 0 ? 1000 : 10) > 0 &&
                watched[0].revents != 0)
                EndGroupAndExit(dialog, current);
        }
        if (processFd >= 0) close(processFd);
        const bool failedAtOnce =
            info.si_code == CLD_EXITED && info.si_status != 0 && MillisecondsSince(started) < kFailedAtOnceMs;
        if (failedAtOnce && plan.fallback != nullptr && !fellBack) {
            // The program's zombie still holds its group: the fallback joins it, so whoever ends
            // the group ends the fallback.
            const pid_t next = StartChild(*plan.fallback, dialog, -1);
            Reap(current);
            if (next > 0) {
                current = next;
                fellBack = true;
                continue;
            }
            const int failed = info.si_status << 8;
            WriteAll(kStatus, &failed, sizeof failed);
            _exit(0);
        }
        kill(-dialog, SIGKILL);  // whatever the program left behind in its group
        const int ended = Reap(current);
        WriteAll(kStatus, &ended, sizeof ended);
        _exit(0);
    }
}

// ---------------------------------------------------------------------------------------------
// The process-wide table of guardians still of interest: notices on screen (by the hash of their
// text) and detached notices, whose lifelines the table keeps open so that they still end with the
// host. Plain data, never destroyed: a host may unload the library while notices are on screen,
// and their lifelines must stay open until the host process ends. An entry goes when its status
// pipe shows the program has ended (checked at the next start); no thread watches it.

struct Guarded {
    int pid = 0;  // 0: a free entry; -1: a notice claimed by `claimant`, not started yet
    size_t keyHash = 0;
    int statusWatch = -1;  // a reading end of the guardian's status pipe, only polled
    int lifeline = -1;     // held for a detached program
    const NoticeScope* claimant = nullptr;
};
constexpr int kClaimed = -1;

constexpr size_t kTableSize = 64;
std::mutex tableLock;  // trivially destructible: nothing runs at unload
std::array<Guarded, kTableSize> table;

size_t HashOf(const std::string& key) {
    const size_t hash = std::hash<std::string>{}(key);
    return hash == 0 ? 1 : hash;
}

// Under tableLock: drops the entries whose program has ended.
void SweepLocked() {
    for (Guarded& g : table) {
        if (g.pid == 0 || g.pid == kClaimed) continue;
        pollfd status{g.statusWatch, POLLIN, 0};
        if (poll(&status, 1, 0) == 0) continue;  // still on screen
        close(g.statusWatch);
        if (g.lifeline >= 0) close(g.lifeline);
        g = Guarded{};
    }
}

Guarded* FindLocked(int pid) {
    for (Guarded& g : table)
        if (g.pid == pid) return &g;
    return nullptr;
}

Guarded* FreeEntryLocked() {
    SweepLocked();
    return FindLocked(0);
}

// A notice's text is claimed before its program starts, so that two threads showing the same text
// at once show it once. True when this scope may show it.
bool ClaimNotice(const std::string& key, const NoticeScope* scope) {
    const size_t hash = HashOf(key);
    const std::lock_guard<std::mutex> lock(tableLock);
    SweepLocked();
    for (const Guarded& g : table)
        if (g.pid != 0 && g.keyHash == hash) return false;
    Guarded* entry = FindLocked(0);
    if (entry != nullptr) *entry = Guarded{kClaimed, hash, -1, -1, scope};
    return true;  // a full table shows it all the same
}

// The claimed notice runs: it is on screen until its status pipe says otherwise.
void RememberNotice(int pid, int statusFd, const NoticeScope* scope) {
    const std::lock_guard<std::mutex> lock(tableLock);
    for (Guarded& g : table) {
        if (g.pid != kClaimed || g.claimant != scope) continue;
        const int watch = fcntl(statusFd, F_DUPFD_CLOEXEC, 0);
        g = watch >= 0 ? Guarded{pid, g.keyHash, watch, -1, nullptr} : Guarded{};
        return;
    }
}

// A claim that no program took up is given back.
void ReleaseClaim(const NoticeScope* scope) {
    const std::lock_guard<std::mutex> lock(tableLock);
    for (Guarded& g : table)
        if (g.pid == kClaimed && g.claimant == scope) g = Guarded{};
}

// Takes the lifeline and the status pipe of a detached program; false (nothing taken) when the
// table is full.
bool KeepDetached(int pid, int statusFd, int lifelineFd) {
    const std::lock_guard<std::mutex> lock(tableLock);
    if (Guarded* known = FindLocked(pid)) {
        known->lifeline = lifelineFd;
        close(statusFd);
        return true;
    }
    Guarded* entry = FreeEntryLocked();
    if (entry == nullptr) return false;
    *entry = Guarded{pid, 0, statusFd, lifelineFd, nullptr};
    return true;
}

void Sweep() {
    const std::lock_guard<std::mutex> lock(tableLock);
    SweepLocked();
}

thread_local const NoticeScope* currentNotice = nullptr;

// Reads the program's pid, which the guardian reports once the program runs (or -1).
int ReadProcessId(int statusFd) {
    pollfd status{statusFd, POLLIN, 0};
    // Forks and an exec: milliseconds. The bound only guards against a guardian that hangs.
    if (poll(&status, 1, 5000) <= 0) return -1;
    int pid = -1;
    ssize_t got = 0;
    while ((got = read(statusFd, &pid, sizeof pid)) < 0 && errno == EINTR) {}
    return got == sizeof pid ? pid : -1;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

std::unique_ptr<DialogProcess> DialogProcess::Start(const std::vector<std::string>& args) {
    const std::unique_ptr<PreparedProgram> program = PreparedProgram::Of(args);
    if (!program) return nullptr;
    std::unique_ptr<PreparedProgram> fallback;
    if (currentNotice != nullptr) fallback = PreparedProgram::Of(currentNotice->Fallback());
    int output[2];
    int status[2];
    int lifeline[2];
    if (pipe2(output, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(status, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return nullptr;
    }
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        for (const int fd : {output[0], output[1], status[0], status[1]}) close(fd);
        return nullptr;
    }
    const GuardianPlan plan{program.get(), fallback.get(), output[1], status[1], lifeline[0]};
    const bool started = RunOrphaned(&Guard, &plan);
    // Only the guardian holds these ends now: its end (or the program's) reads as EOF here.
    close(output[1]);
    close(status[1]);
    close(lifeline[0]);
    const int pid = started ? ReadProcessId(status[0]) : -1;
    if (pid <= 0) {
        for (const int fd : {output[0], status[0], lifeline[1]}) close(fd);
        return nullptr;
    }
    for (const int fd : {output[0], status[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (currentNotice != nullptr)
        RememberNotice(pid, status[0], currentNotice);
    else
        Sweep();  // detached notices that have ended let go of their lifelines
    return std::unique_ptr<DialogProcess>(new DialogProcess(pid, output[0], status[0], lifeline[1]));
}

DialogProcess::~DialogProcess() {
    if (!ended) End();
    CloseAll();
}

void DialogProcess::CloseAll() {
    CloseFd(outputFd);
    CloseFd(statusFd);
    CloseFd(lifelineFd);
}

bool DialogProcess::ReadStatus() {
    int status = 0;
    ssize_t got = 0;
    while ((got = read(statusFd, &status, sizeof status)) < 0 && errno == EINTR) {}
    if (got < 0 && errno == EAGAIN) return false;
    // A status, or the guardian gone without one (it was killed): either way the program is over.
    ended = true;
    if (got == sizeof status) {
        result.exitCode = ExitCodeOf(status);
    } else {
        result.exitCode = -1;
        failed = true;
    }
    return true;
}

void DialogProcess::End() {
    ended = true;
    if (ReadStatus()) return;  // it had ended already: its group may be someone else's now
    kill(-pid, SIGTERM);
    CloseFd(lifelineFd);  // the guardian ends the group too, and reaps the program
    // A dialog program goes at once on SIGTERM; 2 ms are given before SIGKILL. Waiting for the
    // guardian to end means the program is reaped when this returns.
    const auto waitForGuardian = [this](std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        char drain[16];
        for (;;) {
            const ssize_t got = read(statusFd, drain, sizeof drain);
            if (got == 0) return true;
            if (got > 0 || errno == EINTR) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd status{statusFd, POLLIN, 0};
            poll(&status, 1, int(left.count()));
        }
    };
    if (!waitForGuardian(std::chrono::milliseconds(2))) {
        kill(-pid, SIGKILL);
        waitForGuardian(std::chrono::milliseconds(500));
    }
}

void DialogProcess::Detach() {
    if (ended) return;
    CloseFd(outputFd);
    if (ReadStatus()) return;
    if (!KeepDetached(pid, statusFd, lifelineFd)) {
        End();  // no room to keep it: it goes now rather than outlive the host
        return;
    }
    ended = true;
    statusFd = -1;
    lifelineFd = -1;
}

void DialogProcess::ReadAvailable() {
    if (outputFd < 0) return;
    char buffer[4096];
    // One byte past the limit is enough to know it was passed; so no Poll reads more than that.
    while (result.output.size() <= kMaxOutput) {
        const size_t room = kMaxOutput + 1 - result.output.size();
        const ssize_t n = read(outputFd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) CloseFd(outputFd);  // every writer has gone
        return;                         // EAGAIN: nothing more for now
    }
}

bool DialogProcess::Poll() {
    if (ended) return true;
    ReadAvailable();
    if (result.output.size() > kMaxOutput) {
        End();
        failed = true;
        result = ProgramResult{};
        CloseAll();
        return true;
    }
    if (!ReadStatus()) return false;
    ReadAvailable();  // what it wrote before it ended
    if (result.output.size() > kMaxOutput) {
        failed = true;
        result = ProgramResult{};
    }
    CloseAll();
    return true;
}

NoticeScope::NoticeScope(const std::string& key, std::vector<std::string> fallback)
    : fallback(std::move(fallback)), previous(currentNotice), claimed(ClaimNotice(key, this)) {
    currentNotice = this;
}

NoticeScope::~NoticeScope() {
    currentNotice = previous;
    ReleaseClaim(this);
}

}  // namespace platform::os
