#pragma once

#include <memory>

// Plain circular delay line; the engine's pre-delay. CDelay_32 / CDelay_64.
template <typename S>
class CDelay {
public:
    explicit CDelay(int capacity);
    virtual ~CDelay() = default;

    void Clear();
    // Clamped to 0..capacity; the line past the new length is zeroed.
    void SetDelay(int samples);
    // in and out may be the same array.
    void Process(const S* in, S* out, int frames);

    int GetLength() const { return length_; }
    int GetCapacity() const { return capacity_; }

private:
    std::unique_ptr<S[]> buffer_;
    int position_ = 0;  // next element to read and overwrite
    int length_;
    int capacity_;
    int highWater_ = 0;  // every element at or beyond it is zero
};

using CDelay_32 = CDelay<float>;
using CDelay_64 = CDelay<double>;
