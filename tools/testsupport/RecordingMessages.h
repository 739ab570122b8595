#pragma once
// Records every message box instead of showing it, for the life of the object. Boxes are
// answered at once with `answer`; with `hold` set their answers wait until the test releases
// them (the question is open meanwhile).
#include <deque>
#include <vector>

#include "platform/os/message_box.h"

namespace testsupport {

class RecordingMessages : public platform::os::MessageBoxPresenter {
public:
    RecordingMessages();
    ~RecordingMessages() override;
    void Present(const platform::os::MessageBoxRequest& request,
                 const platform::os::MessageBoxAnswer& answered) override;
    // Answers the oldest box still held with this button; false when none is held.
    bool release(int buttonId);
    size_t held() const { return pending.size(); }

    std::vector<platform::os::MessageBoxRequest> shown;
    int answer = 1;     // the button every box "was dismissed with"
    bool hold = false;  // answers wait for release()

private:
    platform::os::MessageBoxPresenter* previous_;
    std::deque<platform::os::MessageBoxAnswer> pending;
};

}  // namespace testsupport
