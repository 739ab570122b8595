#pragma once
// Dialog programs (zenity, kdialog, xmessage) shown for a window without ever holding its thread:
// a dialog is started, its owner (an editor's frame) looks at it from its own idle without
// blocking, and the answer continues the action that asked, on the owner's thread. The program is
// told which window it belongs to, so it stays in front of it. One dialog at a time per owner: a
// second request while one is open is refused.
#include "platform/os/dialog_process.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

// The answer of a dialog program; nothing when it could not run to its end.
using DialogDone = std::function<void(std::optional<ProgramResult>)>;

// What dialogs are shown for (an editor's frame). It holds at most one dialog program at a time,
// watches it from its own idle and hands the result on, on its own thread.
class DialogOwner {
public:
    virtual ~DialogOwner() = default;
    // The native id of the top-level window a dialog is kept in front of; 0 for none.
    virtual unsigned long DialogParentWindow() = 0;
    // Starts a dialog program for this owner without waiting. `done` is called later from the
    // owner's idle (its thread) with the result. False -- nothing started, `done` never called --
    // when a dialog of this owner is already open or the program could not be started. A program
    // started with an empty `done` is a notice and gives way to a later dialog (DialogWatcher).
    virtual bool StartDialog(const std::vector<std::string>& args, DialogDone done) = 0;
    virtual bool DialogOpen() const = 0;
};

// The one-dialog holder owners are built on.
class DialogWatcher {
public:
    // `started` (may be empty) hears the process id once a program runs (X11: its windows are
    // kept transient for the host's window).
    explicit DialogWatcher(std::function<void(int processId)> started = {});
    ~DialogWatcher();  // Cancel()
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    // False when a dialog is open or the program could not start. A program started without
    // `done` is a notice: nobody waits for its answer, so a later Start lets it go on by itself
    // (still on screen, ending with the host process) and takes its place.
    bool Start(const std::vector<std::string>& args, DialogDone done);
    // From the owner's idle; never waits. Once the program has ended the watcher is made free
    // first and then `done` is called, so `done` may start the next dialog (the replace question
    // after a save dialog).
    void Poll();
    // Ends a running program (nothing left running, no zombie) and drops its `done` uncalled.
    void Cancel();
    bool Busy() const { return process != nullptr; }
    // True while nothing holds the watcher but a notice (or nothing at all).
    bool CanStart() const { return !process || !done; }
    int ProcessId() const;  // 0 when none

private:
    std::function<void(int)> started;
    std::unique_ptr<DialogProcess> process;
    DialogDone done;
};

// Makes `owner` (null: none) the owner of the dialogs this thread starts while the scope lives;
// the previous one comes back after it. The X11 frame sets itself while it handles input, polls
// its dialog and runs what they call.
class DialogOwnerScope {
public:
    explicit DialogOwnerScope(DialogOwner* owner);
    ~DialogOwnerScope();
    DialogOwnerScope(const DialogOwnerScope&) = delete;
    DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;

private:
    DialogOwner* previous;
};

// The owner of this thread's dialogs; null when none is set.
DialogOwner* CurrentDialogOwner();
// The current owner's window id, 0 without one.
unsigned long CurrentDialogParentWindow();

// Starts a dialog program for this thread's current owner. False (`done` not called) without an
// owner, while the owner has a dialog open (a notice gives way), or when the program could not be
// started.
bool StartDialogProgram(const std::vector<std::string>& args, DialogDone done);

}  // namespace platform::os
