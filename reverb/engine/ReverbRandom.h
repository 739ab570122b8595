#pragma once

#include <cstdint>

// The engine's own pseudo-random generator, so that the seeded comb and allpass lengths are
// the same on every platform and C library: state = state x 214013 + 2531011 (mod 2^32),
// each draw (state >> 16) & 0x7FFF, 0..32767.
class ReverbRandom {
public:
    explicit ReverbRandom(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFFu);
    }
    // A draw scaled to 0..1 inclusive.
    double Unit() { return Next() / 32767.0; }

private:
    uint32_t state_;
};
