/*
 * Takes the place of the message box presenter and logs each request. A box is then answered at
 * once, queued, or started as a held dialog of the current owner. release works through the queue
 * from the oldest box, passing over those whose owner has already ended them.
 */
#include "tools/testsupport/RecordingMessages.h"

#include "platform/os/modal_dialog.h"

#include <algorithm>

namespace testsupport {

// The former presenter is kept and put back by the destructor, so nested recorders must end in
// reverse order of creation.
RecordingMessages::RecordingMessages() : previous_(platform::os::SetMessageBoxPresenter(this)) {}

RecordingMessages::~RecordingMessages() {
    platform::os::SetMessageBoxPresenter(previous_);
}

void RecordingMessages::Present(const platform::os::MessageBoxRequest& request,
                                const platform::os::MessageBoxAnswer& answered) {
    shown.push_back(request);
    if (!hold) {
        if (answered) answered(answer);
        return;
    }
    platform::os::DialogOwner* owner = platform::os::CurrentDialogOwner();
    if (owner == nullptr) {
        pending.push_back({answered, nullptr, {}});
        return;
    }
    // The owner's callback keeps the button alive and the queue holds it only weakly, so it
    // expires once the owner drops the callback. Until then release can change the button the
    // callback will report.
    auto button = std::make_shared<int>(answer);
    if (owner->StartHeldDialog([button, answered](std::optional<platform::os::ProgramResult>) {
            if (answered) answered(*button);
        })) {
        pending.push_back({nullptr, owner, button});
        return;
    }
    // Refused, as a desktop's box behind another dialog: a question is not asked.
    const bool question = (request.style & platform::os::kMessageBoxButtonsMask) != 0;
    // A box without button bits is no question and gets the usual `answer` even when refused.
    if (answered) answered(question ? platform::os::kMessageBoxIdCancel : answer);
}

bool RecordingMessages::release(int buttonId) {
    while (!pending.empty()) {
        Held box = std::move(pending.front());
        // The box leaves the queue before it is answered, since the answer may present another box
        // and so add to the queue.
        pending.pop_front();
        if (box.owner == nullptr) {
            if (box.answered) box.answered(buttonId);
            return true;
        }
        // Alive only while its owner still holds it: the owner is there too.
        if (const std::shared_ptr<int> button = box.button.lock()) {
            *button = buttonId;
            return box.owner->AnswerHeldDialog(platform::os::ProgramResult{});
        }
    }
    return false;
}

// Boxes ended by their owner stay queued until release reaches them, so expired ones are left out
// of the count.
size_t RecordingMessages::held() const {
    return size_t(std::count_if(pending.begin(), pending.end(), [](const Held& box) {
        return box.owner == nullptr || !box.button.expired();
    }));
}

}  // namespace testsupport
