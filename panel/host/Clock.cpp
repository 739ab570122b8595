/*
 * Supplies real and simulated time to the message loop. The system clock blocks on the queue,
 * while the virtual clock jumps its counter forward and runs scheduled actions on the way. Both
 * its sleep and its idle wait go through advanceTo, where the time limit is enforced.
 */
#include "panel/host/Clock.h"

#include "panel/host/MessageQueue.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace panel::host {

uint32_t SystemClock::tickCount() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemClock::waitIdle(MessageQueue& queue, std::optional<uint32_t> deadline) {
    if (!deadline) {
        queue.waitForMessage(std::nullopt);
        return true;
    }
    // The signed difference survives a wrap: deadline 5 at tick 0xFFFFFFFB leaves 10 ms. A passed
    // deadline turns negative and becomes a zero wait.
    const int32_t left = static_cast<int32_t>(*deadline - tickCount());
    queue.waitForMessage(std::chrono::milliseconds(left > 0 ? left : 0));
    return true;
}

void VirtualClock::at(uint32_t tick, std::function<void()> action) {
    // The sequence number makes actions for the same tick run in the order they were scheduled.
    actions_.emplace(std::make_pair(tick, sequence_++), std::move(action));
}

void VirtualClock::advanceTo(uint32_t tick) {
    if (tick - start_ > limit_)
        throw std::runtime_error("virtual time limit reached: the program does not settle");
    // Actions may schedule further actions; run them one by one in time order.
    while (!actions_.empty() && actions_.begin()->first.first <= tick) {
        auto it = actions_.begin();
        now_ = std::max(now_, it->first.first);
        auto action = std::move(it->second);
        // Erased before it runs, so an action that sleeps cannot start itself again.
        actions_.erase(it);
        action();
    }
    now_ = tick;
}

void VirtualClock::sleep(uint32_t ms) {
    advanceTo(now_ + ms);
}

bool VirtualClock::waitIdle(MessageQueue&, std::optional<uint32_t> deadline) {
    std::optional<uint32_t> next;
    if (!actions_.empty()) next = std::max(now_, actions_.begin()->first.first);
    if (deadline && (!next || *deadline < *next)) next = std::max(now_, *deadline);
    if (!next) return false;
    advanceTo(*next);
    return true;
}

}  // namespace panel::host
