#pragma once
// Parameter values handed in by the host, waiting to be applied. setParameter may run on any
// thread, the audio thread included, so it only posts here (a few atomic operations) and never
// waits; whichever thread holds or next takes the plug-in's parameter lock applies what is
// waiting. A value posted again before it was applied replaces the earlier one. A value may carry
// a flag the poster chose (the plug-in marks where it came from); the taker gets it with the value.
//
// A posted value keeps its mark until the taker has applied it: getParameter on the thread that
// posted reads either the posted value (through Peek) or, once the mark is gone, the value in
// effect, never the one before while another thread is in the middle of taking it. The taker
// clears a mark only if nothing was posted to that slot since it read it; a newer value stays
// marked for the next take.
//
// The hand-over is a store-then-load on each side: a poster posts, then tries the lock; a
// holder lets go of the lock, then looks for posts. Only a full fence on both sides keeps the
// two from missing each other (the poster's try-lock seeing the lock held while the holder's
// look sees nothing posted), which would leave a value waiting with nobody to apply it: Post
// ends with one, and holders look through PendingAfterUnlock.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vst2 {

template <int Slots>
class BasicHostParameterMailbox {
    static_assert(Slots > 0 && Slots % 64 == 0, "whole words of pending bits");
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "posting must never wait");

public:
    // Parameter indexes 0..kSlots-1.
    static constexpr int kSlots = Slots;

    // False for an index outside the mailbox. The caller's next look at the lock is ordered
    // after the post.
    bool Post(int index, float value, bool flag = false) {
        if (index < 0 || index >= kSlots) return false;
        slots[index].store(Marked(value) | (flag ? kFlag : 0), std::memory_order_seq_cst);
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

    // Values wait, or a take is still applying some: a thread that must see its own posts in
    // effect waits for the lock.
    bool Pending() const {
        if (taking.load(std::memory_order_acquire) != 0) return true;
        for (const auto& word : pending)
            if (word.load(std::memory_order_acquire) != 0) return true;
        return false;
    }

    // The value waiting for the index, or being applied, if any.
    bool Peek(int index, float* value) const {
        if (index < 0 || index >= kSlots) return false;
        const std::uint64_t slot = slots[index].load(std::memory_order_acquire);
        if ((slot & kMark) == 0) return false;
        *value = ValueOf(slot);
        return true;
    }

    // Calls apply(index, value) or apply(index, value, flag) for every waiting value, in ascending
    // index order. Only the holder of the parameter lock takes (nested takes on its own thread
    // included).
    template <typename Apply>
    void TakeAll(Apply&& apply) {
        Taking scope(taking);
        for (int w = 0; w < kWords; ++w) {
            // Marks of this word not yet visited go back if apply throws, so that none is lost.
            Unvisited rest{pending[w], pending[w].exchange(0, std::memory_order_seq_cst)};
            while (rest.bits != 0) {
                const int index = w * 64 + __builtin_ctzll(rest.bits);
                rest.bits &= rest.bits - 1;
                std::uint64_t slot = slots[index].load(std::memory_order_seq_cst);
                if ((slot & kMark) == 0) continue;
                Unmark done{slots[index], slot};
                if constexpr (std::is_invocable_v<Apply, int, float, bool>)
                    apply(index, ValueOf(slot), (slot & kFlag) != 0);
                else
                    apply(index, ValueOf(slot));
            }
        }
    }

private:
    static constexpr int kWords = Slots / 64;
    // A slot holds the value's bits and, above them, the mark of a value not yet in effect.
    static constexpr std::uint64_t kMark = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kFlag = std::uint64_t{1} << 33;

    static int Word(int index) { return index / 64; }
    static std::uint64_t Bit(int index) { return std::uint64_t{1} << (index % 64); }
    static std::uint64_t Marked(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return kMark | bits;
    }
    static float ValueOf(std::uint64_t slot) {
        const auto bits = static_cast<std::uint32_t>(slot);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    struct Taking {
        explicit Taking(std::atomic<int>& count) : count(count) {
            count.fetch_add(1, std::memory_order_seq_cst);
        }
        ~Taking() { count.fetch_sub(1, std::memory_order_release); }
        Taking(const Taking&) = delete;
        Taking& operator=(const Taking&) = delete;
        std::atomic<int>& count;
    };
    struct Unvisited {
        std::atomic<std::uint64_t>& word;
        std::uint64_t bits;
        ~Unvisited() {
            if (bits != 0) word.fetch_or(bits, std::memory_order_seq_cst);
        }
    };
    // Clears the mark once the value is applied (or its apply failed), unless a newer value was
    // posted meanwhile. The same value posted again is the one just applied: clearing it is right.
    struct Unmark {
        std::atomic<std::uint64_t>& slot;
        std::uint64_t taken;
        ~Unmark() { slot.compare_exchange_strong(taken, taken & ~kMark, std::memory_order_seq_cst); }
    };

    std::atomic<std::uint64_t> pending[kWords] = {};
    std::atomic<std::uint64_t> slots[kSlots] = {};
    std::atomic<int> taking{0};
};

// Parameter indexes 0..63.
using HostParameterMailbox = BasicHostParameterMailbox<64>;

}  // namespace vst2
