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
    // A dialog without a program, answered by the code that opened it (a test's script in place
    // of the dialog program): held, refused and given way to as a program is. False when a dialog
    // is open.
    bool StartHeld(DialogDone done);
    // Ends the held dialog with `result`, as Poll ends a program: free first, then `done`. False
    // when no held dialog is open.
    bool AnswerHeld(std::optional<ProgramResult> result);
    // From the owner's idle; never waits. Once the program has ended the watcher is made free
    // first and then `done` is called, so `done` may start the next dialog (the replace question
    // after a save dialog).
    void Poll();
    // Ends a running program (nothing left running, no zombie) and drops its `done` uncalled.
    void Cancel();
    bool Busy() const { return process != nullptr || held; }
    // True while nothing holds the watcher but a notice (or nothing at all).
    bool CanStart() const { return !Busy() || !done; }
    int ProcessId() const;  // 0 when none

private:
    std::function<void(int)> started;
    std::unique_ptr<DialogProcess> process;
    bool held = false;  // a dialog without a program is open
    DialogDone done;
};

// What dialogs are shown for (an editor's frame): the one way a dialog starts. An owner holds at
// most one dialog in its watcher, looks at it from its own idle and hands the answer on, on its
// own thread; whether a dialog is open is known here and nowhere else. File dialogs, questions
// and notices all start through StartDialog (tests' scripted dialogs through StartHeldDialog:
// only what runs differs). A request while a dialog is open is refused; a notice gives way.
class DialogOwner {
public:
    DialogOwner();
    virtual ~DialogOwner();  // ends an open dialog unanswered
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    // The native id of the top-level window a dialog is kept in front of; 0 for none.
    virtual unsigned long DialogParentWindow() { return 0; }
    // Starts a dialog program for this owner without waiting. `done` is called later from the
    // owner's idle (PollDialog, on its thread) with the result. False -- nothing started, `done`
    // never called -- when a dialog of this owner is open, the owner cannot show one (its window
    // is gone) or the program could not be started. A program started with an empty `done` is a
    // notice and gives way to a later dialog (DialogWatcher).
    bool StartDialog(const std::vector<std::string>& args, DialogDone done);
    // The same for a dialog that runs no program and is answered with AnswerHeldDialog.
    bool StartHeldDialog(DialogDone done);
    bool AnswerHeldDialog(std::optional<ProgramResult> result);
    bool DialogOpen() const { return watcher.Busy(); }
    int DialogProcessId() const { return watcher.ProcessId(); }
    // From the owner's idle; never waits. The answer runs with this owner current (what it asks
    // next belongs here too) and may destroy the owner: nothing may follow a call.
    void PollDialog();
    // Ends the open dialog unanswered (nothing left running).
    void CancelDialog() { watcher.Cancel(); }

protected:
    // False while the owner cannot show a dialog (its window is gone): requests are refused.
    virtual bool CanShowDialog() { return true; }
    // A dialog started: its program's process id, 0 for a held dialog.
    virtual void DialogStarted(int processId) { (void)processId; }

private:
    DialogWatcher watcher;
};

// Makes `owner` (null: none) the owner of the dialogs this thread starts while the scope lives;
// the previous one comes back after it. Every way in to an editor sets it: the frames while they
// handle input (X11: every event of the frame's connection) and poll their dialog, the VST 2
// dispatcher around the editor's idle, the kit's editor around the keys and wheel of the host.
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

// The current owner's StartDialog. False (`done` not called) without an owner, or when the
// owner refuses (see DialogOwner::StartDialog).
bool StartDialogProgram(const std::vector<std::string>& args, DialogDone done);

}  // namespace platform::os
