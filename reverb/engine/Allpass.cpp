#include "reverb/engine/Allpass.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>

template <typename S>
CAllpass<S>::CAllpass() = default;

template <typename S>
void CAllpass<S>::Clear() {
    std::fill_n(buffer_, kMaxLength, S(0));
    cleared_ = true;
}

template <typename S>
void CAllpass<S>::SetGain(S gain) {
    if (gain == gain)
        gain_ = reverb_dsp::Clamp(gain, S(-1), S(1));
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
        for (int i = 0; i < run; ++i) {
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
