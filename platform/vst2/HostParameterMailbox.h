#pragma once
// Parameter values handed in by the host, waiting to be applied. setParameter may run on any
// thread, the audio thread included, so it only posts here (two atomic stores) and never
// waits; whichever thread holds or next takes the plug-in's parameter lock applies what is
// waiting. A value posted again before it was applied replaces the earlier one.
//
// The hand-over is a store-then-load on each side: a poster posts, then tries the lock; a
// holder lets go of the lock, then looks for posts. Only a full fence on both sides keeps the
// two from missing each other (the poster's try-lock seeing the lock held while the holder's
// look sees nothing posted), which would leave a value waiting with nobody to apply it: Post
// ends with one, and holders look through PendingAfterUnlock.
#include <atomic>
#include <cstdint>

namespace vst2 {

template <int Slots>
class BasicHostParameterMailbox {
    static_assert(Slots > 0 && Slots % 64 == 0, "whole words of pending bits");

public:
    // Parameter indexes 0..kSlots-1.
    static constexpr int kSlots = Slots;

    // False for an index outside the mailbox. The caller's next look at the lock is ordered
    // after the post.
    bool Post(int index, float value) {
        if (index < 0 || index >= kSlots) return false;
        values[index].store(value, std::memory_order_relaxed);
        pending[Word(index)].fetch_or(Bit(index), std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return true;
    }

    // Pending, for a holder that has just let go of the lock: the look is ordered after the
    // unlock.
    bool PendingAfterUnlock() const {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return Pending();
    }

    bool Pending() const {
        for (const auto& word : pending)
            if (word.load(std::memory_order_acquire) != 0) return true;
        return false;
    }

    // The value waiting for the index, if any.
    bool Peek(int index, float* value) const {
        if (index < 0 || index >= kSlots) return false;
        if ((pending[Word(index)].load(std::memory_order_acquire) & Bit(index)) == 0) return false;
        *value = values[index].load(std::memory_order_relaxed);
        return true;
    }

    // Calls apply(index, value) for every waiting value, in ascending index order.
    template <typename Apply>
    void TakeAll(Apply&& apply) {
        for (int w = 0; w < kWords; ++w) {
            std::uint64_t bits = pending[w].exchange(0, std::memory_order_acquire);
            while (bits != 0) {
                const int index = w * 64 + __builtin_ctzll(bits);
                bits &= bits - 1;
                apply(index, values[index].load(std::memory_order_relaxed));
            }
        }
    }

private:
    static constexpr int kWords = Slots / 64;
    static int Word(int index) { return index / 64; }
    static std::uint64_t Bit(int index) { return std::uint64_t{1} << (index % 64); }
    std::atomic<std::uint64_t> pending[kWords] = {};
    std::atomic<float> values[kSlots] = {};
};

// Parameter indexes 0..63.
using HostParameterMailbox = BasicHostParameterMailbox<64>;

}  // namespace vst2
