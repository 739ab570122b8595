#pragma once
// Dialog programs (zenity, kdialog, xmessage) shown modally for a window, as a modal loop would:
// the program is told which window it belongs to, so it stays in front of it, and that window
// keeps drawing (idle, meters) while the program is open, without taking the user's input. One
// dialog at a time per thread: a second request while one is open is refused.
#include "platform/os/process.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::os {

// The window dialogs started on a thread belong to (an editor's frame).
class DialogOwner {
public:
    virtual ~DialogOwner() = default;
    // The native id of the top-level window a dialog is kept in front of; 0 for none.
    virtual unsigned long DialogParentWindow() = 0;
    // A dialog program was started (its process id): its windows are to be kept in front of the
    // owner's window even where the program itself does not say so.
    virtual void DialogStarted(int processId) {}
    // Called every few milliseconds while a dialog is open: redraws and idle work, never the
    // user's input.
    virtual void ServiceWhileDialogOpen() = 0;
};

// Makes `owner` (null: none) the owner of the dialogs this thread starts while the scope lives;
// the previous one comes back after it.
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

// True while RunDialogProgram waits for a program on this thread. Windows of the thread ignore
// the user's input meanwhile (a modal dialog is in front of them).
bool DialogOpenOnThisThread();

// Runs a dialog program as RunProgram does and waits for it while servicing the current owner.
// Nothing when it could not be started, or when a dialog is already open on this thread.
std::optional<ProgramResult> RunDialogProgram(const std::vector<std::string>& args);

}  // namespace platform::os
