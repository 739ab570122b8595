#include "reverb/engine/Allpass.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cstring>

template <typename S>
CAllpass<S>::CAllpass() = default;

template <typename S>
void CAllpass<S>::Clear() {
    std::fill_n(buffer_, kMaxLength, S(0));
    cleared_ = true;
}

template <typename S>
void CAllpass<S>::SetGain(S gain) {
    if (gain == gain) gain_ = reverb_dsp::Clamp(gain, S(-1), S(1));
}

template <typename S>
void CAllpass<S>::SetDelay(int samples) {
    const int n = reverb_dsp::Clamp(samples, 10, kMaxLength);
    remaining_ += n - length_;
    if (remaining_ < 0) {  // the position lies beyond the new end
        remaining_ = n;
        position_ = 0;
    }
    length_ = n;
    std::fill(buffer_ + n, buffer_ + kMaxLength, S(0));
}

template <typename S>
void CAllpass<S>::Process(const S* in, S* out, int frames) {
    const S g = gain_;
    int done = 0;
    while (done < frames) {
        if (remaining_ <= 0) {
            position_ = 0;
            remaining_ = length_;
        }
        const int run = std::min(remaining_, frames - done);
        S* line = buffer_ + position_;
        // No element depends on another within a run (the line is at least ten samples
        // long), so runs go through in vectors; each element keeps its own arithmetic.
        // in and out may be the same array, never otherwise overlapping.
        typedef S Vec __attribute__((vector_size(16)));
        constexpr int W = int(sizeof(Vec) / sizeof(S));
        int i = 0;
        for (; i + W <= run; i += W) {
            Vec x, d;
            std::memcpy(&x, in + done + i, sizeof x);
            std::memcpy(&d, line + i, sizeof d);
            const Vec y = d - g * x;
            const Vec stored = x + g * y;
            std::memcpy(line + i, &stored, sizeof stored);
            std::memcpy(out + done + i, &y, sizeof y);
        }
        for (; i < run; ++i) {
            const S x = in[done + i];
            const S y = line[i] - g * x;
            line[i] = x + g * y;
            out[done + i] = y;
        }
        done += run;
        position_ += run;
        remaining_ -= run;
    }
    cleared_ = false;
}

template class CAllpass<float>;
template class CAllpass<double>;
