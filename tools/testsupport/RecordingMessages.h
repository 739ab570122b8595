#pragma once
// Records every message box instead of showing it, for the life of the object. Boxes are
// answered at once with `answer`; with `hold` set their answers wait until the test releases
// them (the question is open meanwhile). A box held while the thread has a dialog owner (a frame)
// is that owner's open dialog, as a desktop's question is: one the owner refuses (another dialog
// is open) answers at once, Cancel for a question; one the owner ends (its window closed) is
// never answered.
#include <deque>
#include <memory>
#include <vector>

#include "platform/os/message_box.h"

namespace platform::os {
class DialogOwner;
}

namespace testsupport {

class RecordingMessages : public platform::os::MessageBoxPresenter {
public:
    RecordingMessages();
    ~RecordingMessages() override;
    void Present(const platform::os::MessageBoxRequest& request,
                 const platform::os::MessageBoxAnswer& answered) override;
    // Answers the oldest box still held with this button; false when none is held.
    bool release(int buttonId);
    size_t held() const;

    std::vector<platform::os::MessageBoxRequest> shown;
    int answer = 1;     // the button every box "was dismissed with"
    bool hold = false;  // answers wait for release()

private:
    // A held box: its answer, or (an owner's dialog) the button its owner's dialog ends with.
    struct Held {
        platform::os::MessageBoxAnswer answered;  // a box without owner
        platform::os::DialogOwner* owner = nullptr;
        std::weak_ptr<int> button;  // an owner's box; expired once the owner ended it
    };
    platform::os::MessageBoxPresenter* previous_;
    std::deque<Held> pending;
};

}  // namespace testsupport
