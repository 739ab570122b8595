#pragma once
// A dialog program (zenity, kdialog, xmessage) running beside the host: started without waiting
// and looked at without blocking, so that no host call ever waits for it.
#include "platform/os/process.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::os {

class DialogProcess {
public:
    // Starts args[0] from PATH with an argument vector (no shell), in a process group of its
    // own, its standard output collected and its standard input not inherited. Null when it could
    // not be started.
    static std::unique_ptr<DialogProcess> Start(const std::vector<std::string>& args);
    // A program still running is ended (SIGTERM to its process group, SIGKILL when it does not go
    // at once) and reaped: nothing is left running and no zombie stays. Waits a few ms at most.
    ~DialogProcess();
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    int ProcessId() const { return pid; }
    // Reads what the program wrote so far and reaps it once it has ended; never waits. True once
    // it has ended: Result() then holds its exit code and output.
    bool Poll();
    const ProgramResult& Result() const { return result; }
    // Lets a running program go on by itself (a notice a later dialog takes the place of): it is
    // reaped in the background, and this object no longer ends it.
    void Detach();

private:
    DialogProcess(int pid, int outputFd) : pid(pid), outputFd(outputFd) {}
    void ReadAvailable();

    int pid = 0;
    int outputFd = -1;
    bool ended = false;
    ProgramResult result;
};

}  // namespace platform::os
