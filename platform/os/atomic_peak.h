#pragma once
// A meter value the audio thread raises and a reader takes away. Both steps are single atomic
// operations: with a separate load and store, a peak raised between the reader's load and its clear
// would be lost, and the audio thread could judge a smaller peak against a value already taken.
#include <atomic>

namespace platform::os {

// Keeps the larger of the held peak and `value`. Lock-free and wait-free in practice: the loop
// repeats only while a reader takes the peak at the same moment.
inline void RaisePeak(std::atomic<float>& peak, float value) {
    float held = peak.load(std::memory_order_relaxed);
    while (value > held && !peak.compare_exchange_weak(held, value, std::memory_order_relaxed)) {}
}

// The peak since the last take, cleared in the same step.
inline float TakePeak(std::atomic<float>& peak) {
    return peak.exchange(0.0f, std::memory_order_relaxed);
}

}  // namespace platform::os
