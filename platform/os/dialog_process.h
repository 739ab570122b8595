#pragma once
// A dialog program (zenity, kdialog, xmessage) running beside the host: started without waiting
// and looked at without blocking, so that no host call ever waits for it.
//
// Each program is started through a guardian: a small process forked from the host (through a
// short-lived intermediate, so it is not the host's child and no thread of ours waits for it). The
// guardian starts the program in a process group of its own, bound to the guardian's life (it is
// killed when the guardian ends, however that ends), reports its process id and, when it ends,
// its wait status on a status channel; it holds the read end of a "lifeline" pipe whose write end
// only the host holds. When the lifeline closes -- the host closed it, or the host is gone however
// it ended (exit, crash, any signal) and the kernel closed it -- the guardian ends the program's
// group and reaps it. So no dialog outlives the host, and none needs a thread of the plug-in's
// library, which a host may unload while a notice is still on screen. A host that reaps orphans
// adopts the guardian when the intermediate ends: the host then reaps it, through the pidfd the
// guardian hands over with its first report, and no other process.
#include "platform/os/process.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::os {

class DialogProcess {
public:
    // The most a dialog may write: its answer is a path or a button label. More, and it failed.
    static constexpr std::size_t kMaxOutput = 64 * 1024;

    // Starts args[0] (found on PATH before anything is forked) with an argument vector (no shell),
    // in a process group of its own, its standard output collected and its standard input not
    // inherited. Null when it could not be started. Waits only for the program to be started (a
    // few forks), never for the program.
    static std::unique_ptr<DialogProcess> Start(const std::vector<std::string>& args);
    // A program still running is ended (SIGTERM to its process group, SIGKILL when it does not go
    // at once) and reaped by its guardian: nothing is left running and no zombie stays. Waits a
    // few ms at most (half a second for a guardian that does not answer).
    ~DialogProcess();
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    int ProcessId() const { return pid; }
    // Reads what the program wrote so far (kMaxOutput at most in all) and learns whether it has
    // ended; never waits. True once it has ended (and its guardian, when the host adopted it, is
    // reaped): Result() then holds its exit code and output. A program that wrote more than
    // kMaxOutput is ended and counts as failed.
    bool Poll();
    const ProgramResult& Result() const { return result; }
    // True once it ended without an answer to read: it wrote too much, or its guardian was lost.
    bool Failed() const { return failed; }
    // Lets a running program go on by itself (a notice a later dialog takes the place of): this
    // object no longer looks at it or ends it, but it still ends with the host process.
    void Detach();

private:
    DialogProcess(int pid, int outputFd, int statusFd, int lifelineFd, int guardianFd)
        : pid(pid), outputFd(outputFd), statusFd(statusFd), lifelineFd(lifelineFd), guardianFd(guardianFd) {}
    void ReadAvailable();
    bool ReadStatus();
    bool WaitForGuardian(int timeoutMs);  // true once its status channel has closed
    void End();
    void CloseAll();

    int pid = 0;
    int outputFd = -1;
    int statusFd = -1;    // the guardian's reports: the program's pid (read by Start), its wait status
    int lifelineFd = -1;  // closing it (or the host ending) ends the program
    int guardianFd = -1;  // a pidfd of the guardian when the host adopted it: it reaps the guardian
    bool ended = false;
    bool guardianEnding = false;  // the guardian has reported the end, or closed its channel
    bool failed = false;
    ProgramResult result;
};

// While it lives, the dialog program this thread starts is a notice: it counts as on screen under
// `key` (its text) until it ends, it gets the "NAME=value" entries of `environment` in its
// environment (those that make it end with 0 however the user closes it), and `fallback` (may be
// empty) is shown in its place when it could not show the notice: it ended with an error exit,
// as zenity does when it cannot open its display, however long it took to find out. Message boxes
// set it around starting a notice, through an owner or on its own. The key is claimed as the
// scope is made, so that two threads showing the same text show it once; from the first claim
// on, the library stays loaded (the notices on screen must be known to a later load of it).
class NoticeScope {
public:
    NoticeScope(const std::string& key, std::vector<std::string> fallback,
                std::vector<std::string> environment = {});
    ~NoticeScope();
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;

    // False when a notice with this key from this process is on screen (or being started): this
    // one is not to be shown.
    bool Claimed() const { return claimed; }
    const std::vector<std::string>& Fallback() const { return fallback; }
    const std::vector<std::string>& Environment() const { return environment; }

private:
    std::vector<std::string> fallback;
    std::vector<std::string> environment;
    const NoticeScope* previous;
    bool claimed;
};

}  // namespace platform::os
