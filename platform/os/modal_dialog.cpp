#include "platform/os/modal_dialog.h"

namespace platform::os {
namespace {

thread_local DialogOwner* currentOwner = nullptr;
thread_local bool dialogOpen = false;

}  // namespace

DialogOwnerScope::DialogOwnerScope(DialogOwner* owner) : previous(currentOwner) {
    currentOwner = owner;
}

DialogOwnerScope::~DialogOwnerScope() {
    currentOwner = previous;
}

DialogOwner* CurrentDialogOwner() {
    return currentOwner;
}

unsigned long CurrentDialogParentWindow() {
    return currentOwner != nullptr ? currentOwner->DialogParentWindow() : 0;
}

bool DialogOpenOnThisThread() {
    return dialogOpen;
}

std::optional<ProgramResult> RunDialogProgram(const std::vector<std::string>& args) {
    if (dialogOpen) return std::nullopt;
    struct Open {
        Open() { dialogOpen = true; }
        ~Open() { dialogOpen = false; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open;
    // The owner that asked is serviced, whatever scopes the service itself opens and closes.
    DialogOwner* const owner = currentOwner;
    std::optional<ProgramResult> result;
    if (owner != nullptr)
        result = RunProgram(
            args, [owner] { owner->ServiceWhileDialogOpen(); },
            [owner](int processId) { owner->DialogStarted(processId); });
    else
        result = RunProgram(args);
    return result;
}

}  // namespace platform::os
