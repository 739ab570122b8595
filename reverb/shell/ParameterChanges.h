#pragma once
// Which parameters changed since the editor last looked: one flag per index, set by
// whichever thread changed the parameter and taken by the editor on its user-interface
// thread, in its idle. Lock-free; marking twice before the editor looks counts once.
#include <atomic>
#include <cstdint>

namespace Naldor_Reverb {

class ParameterChanges {
public:
    // Indexes 0..kSlots-1: every parameter and the program-name pseudo index (154).
    static constexpr int kSlots = 192;

    // Any thread. Indexes outside 0..kSlots-1 are ignored.
    void Mark(int index) {
        if (index < 0 || index >= kSlots) return;
        words[index / 64].fetch_or(Bit(index), std::memory_order_release);
    }

    // True (and cleared) when the index was marked since it was last taken.
    bool Take(int index) {
        if (index < 0 || index >= kSlots) return false;
        return (words[index / 64].fetch_and(~Bit(index), std::memory_order_acquire) & Bit(index)) != 0;
    }

    bool Any() const {
        for (const auto& word : words) {
            if (word.load(std::memory_order_acquire) != 0) return true;
        }
        return false;
    }

    // Calls visit(index) once for every marked index, in ascending order, clearing the flags
    // first: a change marked while visit runs is seen by the next call. Returns the count.
    template <typename Visit>
    int TakeAll(Visit&& visit) {
        int count = 0;
        for (int w = 0; w < kWords; ++w) {
            std::uint64_t bits = words[w].exchange(0, std::memory_order_acquire);
            while (bits != 0) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                ++count;
                visit(w * 64 + bit);
            }
        }
        return count;
    }

private:
    static constexpr int kWords = kSlots / 64;
    static std::uint64_t Bit(int index) { return std::uint64_t{1} << (index % 64); }
    std::atomic<std::uint64_t> words[kWords] = {};
};

}  // namespace Naldor_Reverb
