#include "reverb/engine/Delay.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>

template <typename S>
CDelay<S>::CDelay(int capacity)
    : buffer_(new S[std::max(capacity, 1)]()), length_(std::max(capacity, 0)),
      capacity_(std::max(capacity, 0)) {}

template <typename S>
void CDelay<S>::Clear() {
    std::fill_n(buffer_.get(), highWater_, S(0));
    highWater_ = 0;
}

template <typename S>
void CDelay<S>::SetDelay(int samples) {
    length_ = reverb_dsp::Clamp(samples, 0, capacity_);
    if (highWater_ > length_) {
        std::fill(buffer_.get() + length_, buffer_.get() + highWater_, S(0));
        highWater_ = length_;
    }
}

template <typename S>
void CDelay<S>::Process(const S* in, S* out, int frames) {
    S* line = buffer_.get();
    // A length of 0 acts as a one-sample delay; a position left beyond a shortened end
    // reads one (cleared) element and wraps.
    const int wrapAt = std::max(length_, 1);
    int pos = position_;
    highWater_ = std::max(highWater_, std::max(pos + 1, wrapAt));
    for (int i = 0; i < frames; ++i) {
        const S delayed = line[pos];
        line[pos] = in[i];
        out[i] = delayed;
        if (++pos >= wrapAt)
            pos = 0;
    }
    position_ = pos;
}

template class CDelay<float>;
template class CDelay<double>;
