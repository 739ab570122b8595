#include "tools/testsupport/RecordingMessages.h"

namespace testsupport {

RecordingMessages::RecordingMessages() : previous_(platform::os::SetMessageBoxPresenter(this)) {}

RecordingMessages::~RecordingMessages() {
    platform::os::SetMessageBoxPresenter(previous_);
}

int RecordingMessages::Present(const platform::os::MessageBoxRequest& request) {
    shown.push_back(request);
    return answer;
}

}  // namespace testsupport
