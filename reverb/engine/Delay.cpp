/*
 * Delays a block by trading each input sample for the one stored at the same place a lap earlier
 * in a circular buffer. A single position serves both reading and writing, and it survives Clear
 * and SetDelay. Process raises highWater_ before it writes, so that clearing can stop there.
 */
#include "reverb/engine/Delay.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cstring>

// At least one element is allocated even for capacity 0, because Process uses element 0 when the
// length is 0.
template <typename S>
CDelay<S>::CDelay(int capacity)
    : buffer_(new S[std::max(capacity, 1)]()),
      length_(std::max(capacity, 0)),
      capacity_(std::max(capacity, 0)) {}

template <typename S>
void CDelay<S>::Clear() {
    std::fill_n(buffer_.get(), highWater_, S(0));
    highWater_ = 0;
}

template <typename S>
void CDelay<S>::SetDelay(int samples) {
    length_ = reverb_dsp::Clamp(samples, 0, capacity_);
    // Zeroing the cut-off part keeps old samples from returning if the delay is lengthened later:
    // going from 100 to 40 clears 40 to 99.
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
    // After shortening to 40, a position still at 70 writes element 70 once before it wraps, so
    // the mark has to cover pos + 1 as well.
    highWater_ = std::max(highWater_, std::max(pos + 1, wrapAt));
    int done = 0;
    while (done < frames) {
        // Up to the wrap the line and the block simply trade places, element by element.
        const int run = pos < wrapAt ? std::min(frames - done, wrapAt - pos) : 1;
        typedef S Vec __attribute__((vector_size(16)));
        constexpr int W = int(sizeof(Vec) / sizeof(S));
        S* at = line + pos;
        int i = 0;
        for (; i + W <= run; i += W) {
            // Both vectors are loaded before either is stored, which is what lets in and out be
            // the same array.
            Vec delayed, fresh;
            std::memcpy(&delayed, at + i, sizeof delayed);
            std::memcpy(&fresh, in + done + i, sizeof fresh);
            std::memcpy(at + i, &fresh, sizeof fresh);
            std::memcpy(out + done + i, &delayed, sizeof delayed);
        }
        for (; i < run; ++i) {
            const S delayed = at[i];
            at[i] = in[done + i];
            out[done + i] = delayed;
        }
        pos += run;
        if (pos >= wrapAt) pos = 0;
        done += run;
    }
    position_ = pos;
}

template class CDelay<float>;
template class CDelay<double>;
