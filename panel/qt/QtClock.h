#pragma once
// The panel's clock on a Qt desktop: real time, and every wait of the dialog logic (its
// 10 ms protocol steps and its idle message loop) runs Qt's event loop, so the window keeps
// painting and taking input while the program waits.
//
// Messages posted to the dialog from other threads (input reports, device notifications)
// must end an idle wait: a small watcher thread blocks on the dialog's queue while the user-
// interface thread sits in Qt's loop and wakes that loop when something arrives.
#include "panel/host/Clock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class QEventLoop;

namespace panel::qt {

class QtClock final : public host::Clock {
public:
    QtClock();
    ~QtClock() override;
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    uint32_t tickCount() override;
    void sleep(uint32_t ms) override;
    bool waitIdle(host::MessageQueue& queue, std::optional<uint32_t> deadline) override;
    // Call before `queue` goes away: returns once the watcher no longer touches it.
    void forgetQueue(host::MessageQueue& queue);

private:
    void watch();
    void arm(QEventLoop* loop, host::MessageQueue* queue);
    void disarm();

    std::mutex mutex_;
    std::condition_variable armed_;
    QEventLoop* loop_ = nullptr;
    host::MessageQueue* queue_ = nullptr;
    bool stop_ = false;
    bool watching_ = false;  // the watcher is blocked on queue_
    std::thread watcher_;
};

}  // namespace panel::qt
