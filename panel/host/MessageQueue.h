#pragma once
// The window's posted-message queue. Posting is safe from any thread (a device library may
// deliver reports from its own); taking happens on the user-interface thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace panel::host {

struct Message {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int target = 0;                // 0: the dialog; otherwise the id of the control it is for
    std::vector<uint8_t> payload;  // when set, the handler sees lParam pointing at it
};

class MessageQueue {
public:
    void post(Message message);
    std::optional<Message> take();
    bool empty() const;
    size_t size() const;
    // Removes every queued message that `match` selects; returns how many.
    size_t discard(const std::function<bool(const Message&)>& match);
    // Blocks until a message is queued or the timeout passes.
    void waitForMessage(std::optional<std::chrono::milliseconds> timeout);
    // Called after every post, on the posting thread: lets a front end wake its own event loop.
    void setWakeUp(std::function<void()> wakeUp);

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Message> messages_;
    std::function<void()> wakeUp_;
};

}  // namespace panel::host
