#pragma once
// Parameter values handed in by the host, waiting to be applied. setParameter may run on any
// thread, the audio thread included, so it only posts here (two atomic stores) and never
// waits; whichever control thread holds or next takes the parameter lock applies what is
// waiting. A value posted again before it was applied replaces the earlier one.
#include <atomic>
#include <cstdint>

namespace Naldor_Reverb {

class HostParameterMailbox {
public:
    // Parameter indexes 0..63 (the reverb's run 0..41).
    static constexpr int kSlots = 64;

    // False for an index outside the mailbox.
    bool Post(int index, float value) {
        if (index < 0 || index >= kSlots) return false;
        values[index].store(value, std::memory_order_relaxed);
        pending.fetch_or(Bit(index), std::memory_order_release);
        return true;
    }

    bool Pending() const { return pending.load(std::memory_order_acquire) != 0; }

    // The value waiting for the index, if any.
    bool Peek(int index, float* value) const {
        if (index < 0 || index >= kSlots) return false;
        if ((pending.load(std::memory_order_acquire) & Bit(index)) == 0) return false;
        *value = values[index].load(std::memory_order_relaxed);
        return true;
    }

    // Calls apply(index, value) for every waiting value, in ascending index order.
    template <typename Apply>
    void TakeAll(Apply&& apply) {
        std::uint64_t bits = pending.exchange(0, std::memory_order_acquire);
        while (bits != 0) {
            const int index = __builtin_ctzll(bits);
            bits &= bits - 1;
            apply(index, values[index].load(std::memory_order_relaxed));
        }
    }

private:
    static std::uint64_t Bit(int index) { return std::uint64_t{1} << index; }
    std::atomic<std::uint64_t> pending{0};
    std::atomic<float> values[kSlots] = {};
};

}  // namespace Naldor_Reverb
