#include "panel/qt/QtClock.h"

#include "panel/host/MessageQueue.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace panel::qt {

namespace {
// Runs Qt's event loop for `ms` milliseconds, or until quit() when `ms` is negative.
void runLoop(QEventLoop& loop, int ms) {
    QTimer timer;
    if (ms >= 0) {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(ms);
    }
    loop.exec();
}
}  // namespace

uint32_t QtClock::tickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void QtClock::sleep(uint32_t ms) {
    QEventLoop loop;
    runLoop(loop, static_cast<int>(ms));
}

bool QtClock::waitIdle(host::MessageQueue& queue, std::optional<uint32_t> deadline) {
    int ms = -1;
    if (deadline) {
        const int32_t left = static_cast<int32_t>(*deadline - tickCount());
        if (left <= 0) return true;
        ms = left;
    }
    {
        std::lock_guard lock(mutex_);
        if (hooked_ != &queue) {
            hooked_ = &queue;
            queue.setWakeUp([this] { wake(); });
        }
    }
    QEventLoop loop;
    {
        std::lock_guard lock(mutex_);
        idleLoop_ = &loop;
    }
    // A message posted before the loop was armed would otherwise wait for the next event.
    if (queue.empty()) runLoop(loop, ms);
    std::lock_guard lock(mutex_);
    idleLoop_ = nullptr;
    return true;
}

void QtClock::forgetQueue(host::MessageQueue& queue) {
    queue.setWakeUp({});
    std::lock_guard lock(mutex_);
    if (hooked_ == &queue) hooked_ = nullptr;
}

void QtClock::wake() {
    // Any thread: quitting is posted to the loop's own thread, while the loop still exists.
    std::lock_guard lock(mutex_);
    if (!idleLoop_) return;
    QMetaObject::invokeMethod(idleLoop_, &QEventLoop::quit, Qt::QueuedConnection);
    idleLoop_ = nullptr;
}

}  // namespace panel::qt
