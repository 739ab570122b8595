#pragma once
// Starting other programs (a file dialog, a web browser) from the plug-ins: always with an
// argument vector found on PATH, never through a shell, so that names and paths from outside
// stay one argument each whatever characters they hold.
#include <string>
#include <vector>

namespace platform::os {

// Starts `args[0]` with `args` and does not wait for it. The child is reaped in the background
// (no zombie is left), and it does not keep the caller's standard input. False when it could not
// be started.
bool SpawnDetached(const std::vector<std::string>& args);

// Waits for the child `processId` on a thread of its own, so that it never stays behind as a
// zombie once nobody looks at it any more.
void ReapInBackground(int processId);

struct ProgramResult {
    int exitCode = -1;   // the exit status; -1 when it ended by a signal
    std::string output;  // what it wrote on standard output
};

// True when `name` is an executable file in one of PATH's folders.
bool ProgramOnPath(const std::string& name);

}  // namespace platform::os
