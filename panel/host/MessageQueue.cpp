/*
 * One mutex guards the deque and the wake-up callback; post() appends and take() removes from the
 * front, so messages leave in posting order.
 */
#include "panel/host/MessageQueue.h"

namespace panel::host {

void MessageQueue::post(Message message) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
        // Copied under the lock but called after its release, so the callback may use this queue
        // without deadlock.
        wakeUp = wakeUp_;
    }
    ready_.notify_one();
    if (wakeUp) wakeUp();
}

void MessageQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

std::optional<Message> MessageQueue::take() {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    Message m = std::move(messages_.front());
    messages_.pop_front();
    return m;
}

size_t MessageQueue::discard(const std::function<bool(const Message&)>& match) {
    std::lock_guard lock(mutex_);
    const size_t before = messages_.size();
    // The predicate runs with the mutex held, so it must not call this queue.
    std::erase_if(messages_, match);
    return before - messages_.size();
}

bool MessageQueue::empty() const {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

size_t MessageQueue::size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void MessageQueue::waitForMessage(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(mutex_);
    // Checked before sleeping, so a message already queued ends the wait at once.
    auto ready = [this] { return !messages_.empty(); };
    if (timeout)
        ready_.wait_for(lock, *timeout, ready);
    else
        ready_.wait(lock, ready);
}

}  // namespace panel::host
