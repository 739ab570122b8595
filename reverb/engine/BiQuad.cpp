/*
 * Runs a second-order filter section and hides each coefficient change behind a short crossfade. A
 * design first saves the outgoing coefficients and states through Arm, then overwrites the live
 * ones; the next Process call runs both filters over the start of the block, mixes them and
 * disarms. A new sample rate reaches the coefficients only through a later design, so
 * SetSampleRate has to come first.
 */
#include "reverb/engine/BiQuad.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cmath>

template <typename S>
void CBiQuad<S>::SetSampleRate(float rate) {
    if (rate > 0 && std::isfinite(rate)) inverseRate_ = S(1) / S(rate);
}

// The states are copied along with the coefficients so the outgoing filter continues without a
// break. On a fresh filter the saved set is b0 = 1 and the rest 0, so the first design fades in
// from the unfiltered input.
template <typename S>
void CBiQuad<S>::Arm() {
    if (armed_) return;  // the crossfade starts from the set in force before the first change
    oldB0_ = b0_, oldB1_ = b1_, oldB2_ = b2_, oldA1_ = a1_, oldA2_ = a2_;
    oldW1_ = w1_, oldW2_ = w2_;
    armed_ = 1;
}

template <typename S>
void CBiQuad<S>::Design(S f, S damping, bool highPass) {
    Arm();
    // The single-precision filter takes the tangent in float; the double one in double,
    // with the limit and pi entering as their float values.
    const S limit = S(0.499f) / inverseRate_;
    // The tangent grows without bound towards half the rate and turns negative beyond it; at 44100
    // Hz the limit is about 22006 Hz.
    if (f > limit) f = limit;
    const S K = std::tan(S(3.14159265358979323846f) * f * inverseRate_);
    const S K2 = K * K;
    const S d = K2 + damping * K + S(1);
    if (highPass) {
        b0_ = S(1) / d;
        b1_ = S(-2) / d;
        b2_ = S(1) / d;
    } else {
        b0_ = K2 / d;
        b1_ = S(2) * K2 / d;
        b2_ = K2 / d;
    }
    // Both designs share these poles. They are stored with the sign that lets RunSection add them.
    a1_ = S(-2) * (K2 - S(1)) / d;
    a2_ = -(K2 - damping * K + S(1)) / d;
}

template <typename S>
void CBiQuad<S>::SetHighPass(S frequency, S damping) {
    Design(frequency, damping, true);
}

template <typename S>
void CBiQuad<S>::SetLowPass(S frequency, S damping) {
    Design(frequency, damping, false);
}

// A pending crossfade stays armed and then starts with both filters at zero state.
template <typename S>
void CBiQuad<S>::Reset() {
    w1_ = w2_ = oldW1_ = oldW2_ = 0;
    std::fill_n(scratch_, 45, S(0));
}

namespace {
template <typename S, typename In>
inline void RunSection(const In* in, S* out, int frames, S b0, S b1, S b2, S a1, S a2, S& w1, S& w2) {
    S s1 = w1, s2 = w2;
    for (int i = 0; i < frames; ++i) {
        const S w = S(in[i]) + a1 * s1 + a2 * s2;
        const S y = b0 * w + b1 * s1 + b2 * s2;
        s2 = s1;
        s1 = w;
        out[i] = y;
    }
    w1 = s1, w2 = s2;
}
}  // namespace

template <typename S>
template <typename In>
void CBiQuad<S>::Process(const In* in, S* out, int frames) {
    if (armed_) {
        const int head = std::min(frames, 40);
        // The old set must run first: when in and out are the same array, the next call overwrites
        // the input.
        RunSection(in, scratch_, head, oldB0_, oldB1_, oldB2_, oldA1_, oldA2_, oldW1_, oldW2_);
        RunSection(in, out, frames, b0_, b1_, b2_, a1_, a2_, w1_, w2_);
        const int oldOnly = std::min(frames, 10);
        for (int j = 0; j < oldOnly; ++j) out[j] = scratch_[j];
        // The blend shrinks with the block: 40 or more frames give m = 30, 16 frames give m = 6,
        // and 10 or fewer give no blend.
        const int m = head - 10;
        for (int k = 0; k < m; ++k)
            out[10 + k] = scratch_[10 + k] * S(m - k) / S(m) + out[10 + k] * S(k) / S(m);
        armed_ = 0;
    } else {
        RunSection(in, out, frames, b0_, b1_, b2_, a1_, a2_, w1_, w2_);
    }
    reverb_dsp::FlushTiny(oldW1_);
    reverb_dsp::FlushTiny(w1_);
}

template <typename S>
void CBiQuad<S>::GetCoefficients(S* b0, S* b1, S* b2, S* a1, S* a2) const {
    if (b0) *b0 = b0_;
    if (b1) *b1 = b1_;
    if (b2) *b2 = b2_;
    if (a1) *a1 = a1_;
    if (a2) *a2 = a2_;
}

template class CBiQuad<float>;
template class CBiQuad<double>;
// Instantiating the class does not instantiate its member template, so each input type needs its
// own line here.
template void CBiQuad<float>::Process<float>(const float*, float*, int);
template void CBiQuad<double>::Process<float>(const float*, double*, int);
template void CBiQuad<double>::Process<double>(const double*, double*, int);
