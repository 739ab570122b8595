#pragma once
// The panel's clock on a Qt desktop: real time, and every wait of the dialog logic (its
// 10 ms protocol steps and its idle message loop) runs Qt's event loop, so the window keeps
// painting and taking input while the program waits. An idle wait ends as soon as a message
// is posted to the dialog, from whichever thread (input reports, device notifications).
#include "panel/host/Clock.h"

#include <mutex>

class QEventLoop;

namespace panel::qt {

class QtClock final : public host::Clock {
public:
    uint32_t tickCount() override;
    void sleep(uint32_t ms) override;
    bool waitIdle(host::MessageQueue& queue, std::optional<uint32_t> deadline) override;
    // Call before `queue` goes away: it no longer wakes this clock.
    void forgetQueue(host::MessageQueue& queue);

private:
    void wake();

    std::mutex mutex_;
    QEventLoop* idleLoop_ = nullptr;  // the idle wait in progress, if any
    host::MessageQueue* hooked_ = nullptr;
};

}  // namespace panel::qt
