#include "panel/qt/QtClock.h"

#include "panel/host/MessageQueue.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace panel::qt {

namespace {
// How long the watcher blocks on the queue before it looks at its own state again.
constexpr std::chrono::milliseconds kWatchSlice{200};

// Runs Qt's event loop for `ms` milliseconds (0: until quit() is called on it).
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

QtClock::QtClock() : watcher_(&QtClock::watch, this) {}

QtClock::~QtClock() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        loop_ = nullptr;
    }
    armed_.notify_all();
    watcher_.join();
}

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
    QEventLoop loop;
    arm(&loop, &queue);
    // A message posted before the watcher looked would otherwise wait for the next event.
    if (queue.empty()) runLoop(loop, ms);
    disarm();
    return true;
}

void QtClock::arm(QEventLoop* loop, host::MessageQueue* queue) {
    {
        std::lock_guard lock(mutex_);
        loop_ = loop;
        queue_ = queue;
    }
    armed_.notify_all();
}

void QtClock::disarm() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

void QtClock::forgetQueue(host::MessageQueue& queue) {
    std::unique_lock lock(mutex_);
    if (queue_ != &queue) return;
    loop_ = nullptr;
    armed_.wait(lock, [this] { return !watching_; });
    queue_ = nullptr;
}

void QtClock::watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        armed_.wait(lock, [this] { return stop_ || (loop_ && queue_); });
        if (stop_) break;
        host::MessageQueue* queue = queue_;
        watching_ = true;
        lock.unlock();
        queue->waitForMessage(kWatchSlice);
        const bool arrived = !queue->empty();
        lock.lock();
        watching_ = false;
        armed_.notify_all();
        // The loop pointer is valid while it is armed; quitting is posted to its own thread.
        if (arrived && loop_) {
            QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
            loop_ = nullptr;
        }
    }
}

}  // namespace panel::qt
