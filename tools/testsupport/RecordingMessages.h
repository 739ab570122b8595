#pragma once
// Records every message box instead of showing it, for the life of the object.
#include <vector>

#include "platform/os/message_box.h"

namespace testsupport {

class RecordingMessages : public platform::os::MessageBoxPresenter {
public:
    RecordingMessages();
    ~RecordingMessages() override;
    int Present(const platform::os::MessageBoxRequest& request) override;

    std::vector<platform::os::MessageBoxRequest> shown;
    int answer = 1;  // the button every box "was dismissed with"

private:
    platform::os::MessageBoxPresenter* previous_;
};

}  // namespace testsupport
