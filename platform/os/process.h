#pragma once
// Starting other programs (a file dialog, a web browser) from the plug-ins: always with an
// argument vector found on PATH, never through a shell, so that names and paths from outside
// stay one argument each whatever characters they hold.
//
// Nothing here waits on a thread of its own: a host unloads the plug-in's library when its last
// instance goes, and no code of the library may run after that. A program that runs on by itself
// is started through a short-lived intermediate child, so that it is not our child and nobody in
// the host has to wait for it.
#include <memory>
#include <string>
#include <vector>

namespace platform::os {

// Starts `args[0]` with `args` and does not wait for it. It is not the caller's child (no zombie is
// left, no thread waits for it), and it does not keep the caller's standard input or descriptors.
// False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& args);

struct ProgramResult {
    int exitCode = -1;   // the exit status; -1 when it ended by a signal
    std::string output;  // what it wrote on standard output
};

// True when `name` is an executable file in one of PATH's folders.
bool ProgramOnPath(const std::string& name);

// A program made ready to start from a forked child of a threaded process, where only
// async-signal-safe calls are allowed: its file found on PATH and its argument and environment
// vectors built beforehand.
class PreparedProgram {
public:
    // Null when `args` is empty or args[0] names no executable file (a name with a '/' is taken
    // as a path, any other is looked for on PATH). It gets the caller's environment, with the
    // "NAME=value" entries of `environment` in place of (or beside) the caller's.
    static std::unique_ptr<PreparedProgram> Of(const std::vector<std::string>& args,
                                               const std::vector<std::string>& environment = {});
    PreparedProgram(const PreparedProgram&) = delete;
    PreparedProgram& operator=(const PreparedProgram&) = delete;

    // In a forked child: runs the program in place of the child; _exit(127) when that fails.
    [[noreturn]] void ExecInChild() const;
    // In a forked child that has no other thread: starts the program as its child without copying
    // its memory (a vfork-like clone, as posix_spawn), in the process group `group` (0: a group of
    // its own), with default signals. It is killed (SIGKILL) when the caller ends, however the
    // caller ends. It inherits the caller's descriptors 0-2 and those without FD_CLOEXEC. Its pid,
    // or -1 when it could not be started.
    int SpawnFromChild(int group) const;

private:
    PreparedProgram() = default;
    std::string path;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::vector<std::string> environment;  // kept only when it differs from the caller's
    std::vector<char*> environmentPointers;
    char* const* envp = nullptr;
};

// Async-signal-safe steps for forked children. Signals back to their defaults and none blocked
// (the host's handlers and mask are not the child's).
void ResetSignalsInChild();
// Closes every descriptor from `first` up.
void CloseDescriptorsFrom(int first);

// Runs `body(context)` in a grandchild that is reparented away at once: the caller forks an
// intermediate child, which forks the grandchild and ends; the caller reaps the intermediate
// (microseconds) and returns. `body` runs in a copy of a possibly threaded process, so it makes
// async-signal-safe calls only, and never returns (it execs or _exits). All signals are blocked
// when it starts. False when no grandchild could be started.
bool RunOrphaned(void (*body)(const void* context), const void* context);

}  // namespace platform::os
