#include "platform/os/modal_dialog.h"

#include <utility>

namespace platform::os {
namespace {

thread_local DialogOwner* currentOwner = nullptr;

}  // namespace

DialogWatcher::DialogWatcher(std::function<void(int processId)> started) : started(std::move(started)) {}

DialogWatcher::~DialogWatcher() {
    Cancel();
}

bool DialogWatcher::Start(const std::vector<std::string>& args, DialogDone whenDone) {
    if (!CanStart()) return false;
    std::unique_ptr<DialogProcess> next = DialogProcess::Start(args);
    if (!next) return false;
    // A notice: it stays on screen by itself, and still ends with the host process.
    if (process) process->Detach();
    process = std::move(next);
    done = std::move(whenDone);
    if (started) started(process->ProcessId());
    return true;
}

void DialogWatcher::Poll() {
    if (!process || !process->Poll()) return;
    // A program that failed (wrote more than an answer can be, lost its guardian) gave no answer.
    std::optional<ProgramResult> result;
    if (!process->Failed()) result = process->Result();
    DialogDone finished = std::move(done);
    done = nullptr;
    process.reset();
    // Free before the answer runs: the answer may start the next dialog, or end this watcher's
    // owner.
    if (finished) finished(std::move(result));
}

void DialogWatcher::Cancel() {
    done = nullptr;
    process.reset();
}

int DialogWatcher::ProcessId() const {
    return process ? process->ProcessId() : 0;
}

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

bool StartDialogProgram(const std::vector<std::string>& args, DialogDone done) {
    if (currentOwner == nullptr) return false;
    return currentOwner->StartDialog(args, std::move(done));
}

}  // namespace platform::os
