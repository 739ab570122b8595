#include "platform/os/dialog_process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

namespace platform::os {
namespace {

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits up to `timeoutMs` for `fd` to have something to read (or its end); true when it has. A
// signal does not cut the wait short: it goes on with the time that is left.
bool WaitReadable(int fd, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const int ready = poll(&watched, 1, left.count() > 0 ? int(left.count()) : 0);
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR || left.count() <= 0) return false;
    }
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

constexpr int kTermGraceMs = 200;  // what the guardian gives SIGTERM before SIGKILL

long MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

void PauseOneMillisecond() {
    timespec pause{0, 1000000};
    while (nanosleep(&pause, &pause) < 0 && errno == EINTR) {}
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
    const char* left = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, left, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the host is gone: nobody to tell
        left += written;
        size -= size_t(written);
    }
}

// The guardian's first report: the program's pid (-1: it did not start), with a pidfd of the
// guardian itself. A host that adopts its guardians (it reaps orphans) reaps this one through it,
// and so never a process that got the guardian's number after it.
void ReportProgram(pid_t program) {
    const int self = int(syscall(SYS_pidfd_open, getpid(), 0));
    iovec data{&program, sizeof program};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (self >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &self, sizeof self);
    }
    while (sendmsg(kStatus, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
    if (self >= 0) close(self);
}

// Starts `program`, in the process group `group` (0: a group of its own), its standard output
// `output` (-1: /dev/null). Spawned, not forked: the guardian is a copy of the host, and its memory
// is not copied again. The program ends with the guardian, however the guardian ends. Its pid, or
// -1 when it did not start.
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
    timespec asked{};
    clock_gettime(CLOCK_MONOTONIC, &asked);
    siginfo_t info{};
    while (MillisecondsSince(asked) < kTermGraceMs && !HasEnded(current, &info)) PauseOneMillisecond();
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
    ReportProgram(dialog);
    if (dialog < 0) _exit(1);
    close(kOutput);  // the program holds it now: its end is the end of the output

    pid_t current = dialog;
    bool fellBack = false;
    for (;;) {
        // Woken when the program ends (pidfd) or the lifeline closes; a short timeout where the
        // kernel has no pidfd. A signal only means another look.
        const int processFd = int(syscall(SYS_pidfd_open, current, 0));
        pollfd watched[2] = {{kLifeline, POLLIN, 0}, {processFd, POLLIN, 0}};
        siginfo_t info{};
        while (!HasEnded(current, &info)) {
            if (poll(watched, processFd >= 0 ? 2 : 1, processFd >= 0 ? 1000 : 10) > 0 &&
                watched[0].revents != 0)
                EndGroupAndExit(dialog, current);
        }
        if (processFd >= 0) close(processFd);
        // A notice's program answers every way a user closes it with 0 (NoticeScope's
        // environment): an error exit means it could not show the notice.
        const bool couldNotShow = info.si_code == CLD_EXITED && info.si_status != 0;
        if (couldNotShow && plan.fallback != nullptr && !fellBack) {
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
// Guardians the host adopted. A host that reaps orphans (PR_SET_CHILD_SUBREAPER) becomes the
// guardian's parent when the intermediate ends; nobody else will reap it then. The guardian's own
// pidfd (from its first report) tells whether it is the host's child, and reaps it, and only it.

constexpr int kGuardianExitMs = 500;  // a guardian that has reported its end is gone by then

// `pidfd` when its process is a child of this one (running or ended), else -1 (closed).
int KeepIfOwnChild(int pidfd) {
    if (pidfd < 0) return -1;
    siginfo_t info{};
    if (waitid(idtype_t(P_PIDFD), id_t(pidfd), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return pidfd;
    close(pidfd);
    return -1;
}

// Reaps the guardian once it has ended, without waiting; true (and the pidfd closed) once it is
// reaped, or is not ours to reap.
bool TryReap(int& pidfd) {
    if (pidfd < 0) return true;
    siginfo_t info{};
    info.si_pid = 0;
    const int got = waitid(idtype_t(P_PIDFD), id_t(pidfd), &info, WEXITED | WNOHANG);
    if ((got == 0 && info.si_pid == 0) || (got < 0 && errno == EINTR)) return false;  // still running
    close(pidfd);
    pidfd = -1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The process-wide table of guardians still of interest: notices on screen (by the hash of their
// text), detached notices, whose lifelines the table keeps open so that they still end with the
// host, and adopted guardians left to reap. No thread watches it: an entry goes when its status
// channel shows the program has ended and its guardian, when the host adopted it, is reaped
// (checked at the next start). Plain data, never destroyed; and from the first notice on, the
// library that holds it stays loaded: a host may unload the library while notices are on screen,
// their lifelines must stay open until the host process ends, and a later load must see them.

struct Guarded {
    int pid = 0;  // 0: a free entry; see kClaimed, kReaping
    size_t keyHash = 0;
    int statusWatch = -1;  // a reading end of the guardian's status channel, only polled
    int lifeline = -1;     // held for a detached program
    int guardian = -1;     // the pidfd of a guardian the host adopted
    const NoticeScope* claimant = nullptr;
};
constexpr int kClaimed = -1;  // a notice claimed by `claimant`, not started yet
constexpr int kReaping = -2;  // an ended program whose adopted guardian is still to be reaped

constexpr size_t kTableSize = 64;
std::mutex tableLock;  // trivially destructible: nothing runs at unload
std::array<Guarded, kTableSize> table;

// Keeps the library that holds this code (a plug-in) loaded until the host process ends: a host's
// dlclose no longer unmaps it. Where the code is part of the program itself, there is nothing to
// keep and the call does nothing.
void KeepLibraryLoaded() {
    static std::atomic<bool> kept{false};
    if (kept.exchange(true)) return;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&KeepLibraryLoaded), &self) == 0 || self.dli_fname == nullptr) return;
    // The handle is never closed: RTLD_NODELETE is all it is for.
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

size_t HashOf(const std::string& key) {
    const size_t hash = std::hash<std::string>{}(key);
    return hash == 0 ? 1 : hash;
}

bool Readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}

// Under tableLock: drops the entries whose program has ended and whose guardian, when the host
// adopted it, is reaped.
void SweepLocked() {
    for (Guarded& g : table) {
        if (g.pid > 0 && Readable(g.statusWatch)) {
            close(g.statusWatch);
            if (g.lifeline >= 0) close(g.lifeline);
            g = Guarded{kReaping, 0, -1, -1, g.guardian, nullptr};
        }
        if (g.pid == kReaping && TryReap(g.guardian)) g = Guarded{};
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
    KeepLibraryLoaded();
    const size_t hash = HashOf(key);
    const std::lock_guard<std::mutex> lock(tableLock);
    SweepLocked();
    for (const Guarded& g : table)
        if (g.pid != 0 && g.keyHash == hash) return false;
    Guarded* entry = FindLocked(0);
    if (entry != nullptr) *entry = Guarded{kClaimed, hash, -1, -1, -1, scope};
    return true;  // a full table shows it all the same
}

// The claimed notice runs: it is on screen until its status channel says otherwise.
void RememberNotice(int pid, int statusFd, const NoticeScope* scope) {
    const std::lock_guard<std::mutex> lock(tableLock);
    for (Guarded& g : table) {
        if (g.pid != kClaimed || g.claimant != scope) continue;
        const int watch = fcntl(statusFd, F_DUPFD_CLOEXEC, 0);
        g = watch >= 0 ? Guarded{pid, g.keyHash, watch, -1, -1, nullptr} : Guarded{};
        return;
    }
}

// A claim that no program took up is given back.
void ReleaseClaim(const NoticeScope* scope) {
    const std::lock_guard<std::mutex> lock(tableLock);
    for (Guarded& g : table)
        if (g.pid == kClaimed && g.claimant == scope) g = Guarded{};
}

// Takes the lifeline, the status channel and the adopted guardian's pidfd (may be -1) of a
// detached program; false (nothing taken) when the table is full.
bool KeepDetached(int pid, int statusFd, int lifelineFd, int guardianFd) {
    KeepLibraryLoaded();
    const std::lock_guard<std::mutex> lock(tableLock);
    if (Guarded* known = FindLocked(pid)) {
        known->lifeline = lifelineFd;
        known->guardian = guardianFd;
        close(statusFd);
        return true;
    }
    Guarded* entry = FreeEntryLocked();
    if (entry == nullptr) return false;
    *entry = Guarded{pid, 0, statusFd, lifelineFd, guardianFd, nullptr};
    return true;
}

// An adopted guardian that has not ended yet is reaped at a later sweep.
void ReapLater(int& guardianFd) {
    KeepLibraryLoaded();
    const std::lock_guard<std::mutex> lock(tableLock);
    if (Guarded* entry = FreeEntryLocked())
        *entry = Guarded{kReaping, 0, -1, -1, guardianFd, nullptr};
    else
        close(guardianFd);  // no room: it stays a zombie rather than hold up the host
    guardianFd = -1;
}

// Reaps an adopted guardian that is ending: waits for it (kGuardianExitMs at most) when `ending`,
// else leaves it to a later sweep if it has not ended yet.
void FinishGuardian(int& guardianFd, bool ending) {
    if (TryReap(guardianFd)) return;
    if (ending && WaitReadable(guardianFd, kGuardianExitMs) && TryReap(guardianFd)) return;
    ReapLater(guardianFd);
}

void Sweep() {
    const std::lock_guard<std::mutex> lock(tableLock);
    SweepLocked();
}

thread_local const NoticeScope* currentNotice = nullptr;

// Reads the guardian's first report: the program's pid (-1: it did not start), and the guardian's
// pidfd in `guardianFd` (-1 without one). Forks and an exec: milliseconds. The bound only guards
// against a guardian that hangs.
int ReadProcessId(int statusFd, int& guardianFd) {
    guardianFd = -1;
    if (!WaitReadable(statusFd, 5000)) return -1;
    int pid = -1;
    iovec data{&pid, sizeof pid};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    while ((got = recvmsg(statusFd, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
    if (got >= 0 && message.msg_controllen > 0) {
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
                header->cmsg_len == CMSG_LEN(sizeof(int)))
                std::memcpy(&guardianFd, CMSG_DATA(header), sizeof guardianFd);
    }
    return got == sizeof pid ? pid : -1;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

std::unique_ptr<DialogProcess> DialogProcess::Start(const std::vector<std::string>& args) {
    const std::unique_ptr<PreparedProgram> program = PreparedProgram::Of(
        args, currentNotice != nullptr ? currentNotice->Environment() : std::vector<std::string>{});
    if (!program) return nullptr;
    std::unique_ptr<PreparedProgram> fallback;
    if (currentNotice != nullptr) fallback = PreparedProgram::Of(currentNotice->Fallback());
    int output[2];
    int status[2];
    int lifeline[2];
    if (pipe2(output, O_CLOEXEC) != 0) return nullptr;
    // A socket, so that the guardian can hand its pidfd over with its first report.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, status) != 0) {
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
    int guardian = -1;
    const int pid = started ? ReadProcessId(status[0], guardian) : -1;
    // The intermediate is reaped, so whoever adopted the guardian has done so.
    guardian = KeepIfOwnChild(guardian);
    if (pid <= 0) {
        for (const int fd : {output[0], status[0], lifeline[1]}) close(fd);
        FinishGuardian(guardian, true);
        return nullptr;
    }
    for (const int fd : {output[0], status[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (currentNotice != nullptr)
        RememberNotice(pid, status[0], currentNotice);
    else
        Sweep();  // detached notices that have ended let go of their lifelines and guardians
    return std::unique_ptr<DialogProcess>(
        new DialogProcess(pid, output[0], status[0], lifeline[1], guardian));
}

DialogProcess::~DialogProcess() {
    if (!ended) End();
    CloseAll();
    FinishGuardian(guardianFd, guardianEnding);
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
    // A status, or the guardian gone without one (it was killed): either way the program is over,
    // and the guardian is gone or about to go.
    ended = true;
    guardianEnding = true;
    if (got == sizeof status) {
        result.exitCode = ExitCodeOf(status);
    } else {
        result.exitCode = -1;
        failed = true;
    }
    return true;
}

bool DialogProcess::WaitForGuardian(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char drain[16];
    for (;;) {
        const ssize_t got = read(statusFd, drain, sizeof drain);
        if (got == 0) {
            guardianEnding = true;
            return true;
        }
        if (got > 0 || errno == EINTR) continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(statusFd, int(left.count()))) return false;
    }
}

void DialogProcess::End() {
    ended = true;
    if (ReadStatus()) return;  // it had ended already: its group may be someone else's now
    kill(-pid, SIGTERM);
    CloseFd(lifelineFd);  // the guardian ends the group too, and reaps the program
    // A dialog program goes at once on SIGTERM; 2 ms are given before SIGKILL. Waiting for the
    // guardian to end means the program is reaped when this returns.
    if (!WaitForGuardian(2)) {
        kill(-pid, SIGKILL);
        WaitForGuardian(500);
    }
}

void DialogProcess::Detach() {
    if (ended) return;
    CloseFd(outputFd);
    if (ReadStatus()) return;
    if (!KeepDetached(pid, statusFd, lifelineFd, guardianFd)) {
        End();  // no room to keep it: it goes now rather than outlive the host
        return;
    }
    ended = true;
    statusFd = -1;
    lifelineFd = -1;
    guardianFd = -1;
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
    if (!ended) {
        ReadAvailable();
        if (result.output.size() > kMaxOutput) {
            End();
            failed = true;
            result = ProgramResult{};
            CloseAll();
        } else {
            if (!ReadStatus()) return false;
            ReadAvailable();  // what it wrote before it ended
            if (result.output.size() > kMaxOutput) {
                failed = true;
                result = ProgramResult{};
            }
            CloseAll();
        }
    }
    // Over once an adopted guardian is reaped too (at once, or at a later look).
    return TryReap(guardianFd);
}

NoticeScope::NoticeScope(const std::string& key, std::vector<std::string> fallback,
                         std::vector<std::string> environment)
    : fallback(std::move(fallback)),
      environment(std::move(environment)),
      previous(currentNotice),
      claimed(ClaimNotice(key, this)) {
    currentNotice = this;
}

NoticeScope::~NoticeScope() {
    currentNotice = previous;
    ReleaseClaim(this);
}

}  // namespace platform::os
