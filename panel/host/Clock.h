#pragma once
// Time as the dialog logic sees it: a millisecond tick count, a sleep, and an idle wait for the
// message loop. The system clock is real; the virtual clock lets tests run long waits in no
// time and lets them schedule events (a reply, a removal) at exact moments.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace panel::host {

class MessageQueue;

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;
    virtual void sleep(uint32_t ms) = 0;
    // Called by a message loop with nothing to do: returns once a message may be waiting or
    // `deadline` (a tick count) has passed. False means nothing can ever happen again.
    virtual bool waitIdle(MessageQueue& queue, std::optional<uint32_t> deadline) = 0;
};

class SystemClock final : public Clock {
public:
    uint32_t tickCount() override;
    void sleep(uint32_t ms) override;
    bool waitIdle(MessageQueue& queue, std::optional<uint32_t> deadline) override;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t start = 1000) : start_(start), now_(start) {}

    uint32_t tickCount() override { return now_; }
    // Advances time and runs every action scheduled up to the new time, in time order.
    void sleep(uint32_t ms) override;
    // Jumps to the next scheduled action (or the deadline) and runs it; false when there is
    // neither.
    bool waitIdle(MessageQueue& queue, std::optional<uint32_t> deadline) override;

    void at(uint32_t tick, std::function<void()> action);
    void after(uint32_t ms, std::function<void()> action) { at(now_ + ms, std::move(action)); }
    uint32_t now() const { return now_; }
    // Virtual time past which a test is stuck in a loop; sleeping beyond it throws.
    void setLimit(uint32_t ticks) { limit_ = ticks; }

private:
    void advanceTo(uint32_t tick);
    uint32_t start_;
    uint32_t now_;
    uint32_t limit_ = 10 * 60 * 1000;
    uint64_t sequence_ = 0;
    std::multimap<std::pair<uint32_t, uint64_t>, std::function<void()>> actions_;
};

}  // namespace panel::host
