#pragma once
// A stand-in dialog program (zenity, kdialog, ...) that stays open until the test answers it:
// what "the dialog is open" looks like to the code under test, for as long as the test wants.
//
// The program is a shell script written into <folder>/bin/<name>; put that folder first on PATH
// (testsupport::ScopedEnv path("PATH", held.binFolder() + ":" + getenv("PATH")), or the whole
// PATH of a vsthost child). Each start n (1, 2, ...) writes its process id and arguments to
// <folder>/held/call<n>.txt ("pid <id>" then one argument a line) and then waits on the FIFO
// <folder>/held/answer<n>; the test's answer(n, output, code) writes to it, and the program prints
// `output` and ends with `code`. A shell test does the same: wait for call1.txt, then
// `printf '0\n/path/chosen.fxp\n' > held/answer1` (first line: the exit code; the rest is printed).
#include <string>
#include <vector>

#include "platform/os/modal_dialog.h"
#include "tools/testsupport/TempFolder.h"

namespace testsupport {

class HeldDialog {
public:
    explicit HeldDialog(const TempFolder& folder, const std::string& name = "zenity");
    // The folder to put first on PATH.
    std::string binFolder() const { return bin; }
    // Waits (polling; at most timeoutMs) until start n has written its call and waits for its
    // answer (no helper of its own left running, so ending it now orphans none); false when it
    // has not.
    bool waitForStart(int n, int timeoutMs = 10000) const;
    // How many starts have written their call so far.
    int starts() const;
    // The arguments (without the program name) and process id of start n; empty / 0 before it.
    std::vector<std::string> arguments(int n) const;
    int processId(int n) const;
    // Lets start n end: it prints `output` and exits with `code`. False when it is no longer
    // there to hear it (ended, killed).
    bool answer(int n, const std::string& output, int code = 0) const;

private:
    std::string held;
    std::string bin;
};

// A dialog owner without a window, as a frame is one: one dialog at a time, answered when the
// test polls it (a frame's idle).
class PollingOwner : public platform::os::DialogOwner {
public:
    unsigned long window = 0;  // what DialogParentWindow answers

    unsigned long DialogParentWindow() override { return window; }
    // One look at the dialog, as the owner's idle takes it (the owner is the current one meanwhile).
    void poll() { PollDialog(); }
    // Polls every millisecond until no dialog is open; false when one still is after timeoutMs.
    bool pollUntilClosed(int timeoutMs = 10000);
};

// True while a process with this id exists, a zombie included (/proc/<id> is there).
bool ProcessExists(int processId);
// True while a process with this id runs: it exists and is no zombie (an orphan's zombie waits
// for whoever reaps orphans, which in a container may be nobody).
bool ProcessRuns(int processId);
// The process id of its parent (a dialog program's guardian); 0 once it has gone.
int ParentProcessOf(int processId);
// How many zombies wait for `processId` to reap them.
int ZombieChildrenOf(int processId);

}  // namespace testsupport
