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

bool DialogWatcher::StartHeld(DialogDone whenDone) {
    if (!CanStart()) return false;
    if (process) process->Detach();  // a notice: it stays on screen by itself
    process.reset();
    held = true;
    done = whenDone ? std::move(whenDone) : [](std::optional<ProgramResult>) {};
    return true;
}

bool DialogWatcher::AnswerHeld(std::optional<ProgramResult> result) {
    if (!held) return false;
    DialogDone finished = std::move(done);
    done = nullptr;
    held = false;
    if (finished) finished(std::move(result));  // free first, as Poll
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
    held = false;
    process.reset();
}

int DialogWatcher::ProcessId() const {
    return process ? process->ProcessId() : 0;
}

DialogOwner::DialogOwner() : watcher([this](int processId) { DialogStarted(processId); }) {}

DialogOwner::~DialogOwner() = default;

bool DialogOwner::StartDialog(const std::vector<std::string>& args, DialogDone done) {
    return CanShowDialog() && watcher.Start(args, std::move(done));
}

bool DialogOwner::StartHeldDialog(DialogDone done) {
    if (!CanShowDialog() || !watcher.StartHeld(std::move(done))) return false;
    DialogStarted(0);
    return true;
}

bool DialogOwner::AnswerHeldDialog(std::optional<ProgramResult> result) {
    const DialogOwnerScope scope(this);
    return watcher.AnswerHeld(std::move(result));  // may destroy this object: nothing follows
}

void DialogOwner::PollDialog() {
    const DialogOwnerScope scope(this);
    watcher.Poll();  // may destroy this object (the answer closes the editor): nothing follows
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
