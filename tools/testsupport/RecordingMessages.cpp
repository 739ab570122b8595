#include "tools/testsupport/RecordingMessages.h"

namespace testsupport {

RecordingMessages::RecordingMessages() : previous_(platform::os::SetMessageBoxPresenter(this)) {}

RecordingMessages::~RecordingMessages() {
    platform::os::SetMessageBoxPresenter(previous_);
}

void RecordingMessages::Present(const platform::os::MessageBoxRequest& request,
                                const platform::os::MessageBoxAnswer& answered) {
    shown.push_back(request);
    if (hold)
        pending.push_back(answered);
    else if (answered)
        answered(answer);
}

bool RecordingMessages::release(int buttonId) {
    if (pending.empty()) return false;
    platform::os::MessageBoxAnswer answered = std::move(pending.front());
    pending.pop_front();
    if (answered) answered(buttonId);
    return true;
}

}  // namespace testsupport
