/*
 * Resamples a mono stream by stepping a fractional read position through a short history and
 * fitting a cubic through four neighbouring samples. Convert and ConvertAdd both go through
 * Interpolate, which carries the last four samples and the leftover position from call to call, so
 * one object serves one stream in one direction. Set the rates first, then call SetBlockSize, then
 * Arm: a rate or size change disarms the object, and until it is armed both paths pass samples
 * through at the source spacing.
 */
#include "reverb/engine/SampleRateConvert.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cmath>
#include <new>

template <typename S>
CSampleRateConvert<S>::CSampleRateConvert() {
    filter_.Reset();
    filter_.SetSampleRate(44100.0f);
    filter_.SetLowPass(S(22050), S(0.8));
}

template <typename S>
void CSampleRateConvert<S>::RateChanged() {
    ready_ = false;
    filter_.SetSampleRate(std::max(sourceRate_, targetRate_));
    filter_.SetLowPass(S(0.5f * std::min(sourceRate_, targetRate_)), S(0.8));
    // Position 2 reads h[1] to h[4], so the newest point needed is the first sample of the coming
    // block.
    position_ = 2.0;
    ratio_ = double(sourceRate_) / double(targetRate_);
}

template <typename S>
void CSampleRateConvert<S>::SetSourceRate(float rate) {
    if (!(rate > 0) || !std::isfinite(rate)) return;  // a rate must be positive; keep the last good one
    sourceRate_ = rate;
    RateChanged();
}

template <typename S>
void CSampleRateConvert<S>::SetTargetRate(float rate) {
    if (!(rate > 0) || !std::isfinite(rate)) return;
    targetRate_ = rate;
    RateChanged();
}

template <typename S>
bool CSampleRateConvert<S>::SetBlockSize(int maxInFrames, int maxOutFrames) {
    ready_ = false;
    history_.reset();
    ring_.reset();
    ringLength_ = 0;
    historyLength_ = 0;
    if (maxInFrames < 0 || maxOutFrames < 0) return false;
    // The lead follows the target rate, so set that rate before this call. At 44100, 3.675 + 0.5
    // truncates to c = 4, giving a latency of 5 and a ring of maxOutFrames + 10.
    const int c = reverb_dsp::TruncToInt(targetRate_ / 12000.0f + 0.5f);
    latency_ = c + 1;
    const int historyLength = maxInFrames + 10;
    const int ringLength = maxOutFrames + 2 * c + 2;
    history_.reset(new (std::nothrow) S[historyLength]());
    ring_.reset(new (std::nothrow) float[ringLength]());
    if (!history_ || !ring_) {
        history_.reset();
        ring_.reset();
        return false;
    }
    historyLength_ = historyLength;
    ringLength_ = ringLength;
    // Writing starts latency_ elements ahead of reading, so the first samples delivered are that
    // many zeros.
    writeIndex_ = latency_ % ringLength_;
    readIndex_ = 0;
    filter_.Reset();
    return true;
}

template <typename S>
void CSampleRateConvert<S>::Reset() {
    filter_.Reset();
    if (ring_) {
        std::fill_n(ring_.get(), ringLength_, 0.0f);
        writeIndex_ = latency_ % ringLength_;
        readIndex_ = 0;
    }
    if (history_) std::fill_n(history_.get(), historyLength_, S(0));
}

template <typename S>
template <typename In, typename Sink>
int CSampleRateConvert<S>::Interpolate(const In* in, int n, Sink&& sink) {
    // Never write past the history sized by SetBlockSize.
    n = std::max(0, std::min(n, historyLength_ - 10));
    S* h = history_.get();
    if (sourceRate_ > targetRate_) {
        filter_.Process(in, h + 4, n);
    } else {
        for (int i = 0; i < n; ++i) h[4 + i] = S(in[i]);
    }
    const double ratio = ratio_;
    // Counts the steps whose four points are already in the history. With n = 4, position 2 and
    // ratio 2, 3 / 2 + 1 = 2.5 gives two outputs, at 2 and 4; the last reads up to h[6], and h[7]
    // is the newest sample held.
    const int count = reverb_dsp::TruncToInt((1 + n - position_) / ratio + 1);
    double p = position_;
    for (int k = 0; k < count; ++k) {
        const int i = int(p);
        const S t = S(p - i);
        const S y0 = h[i - 1], y1 = h[i], y2 = h[i + 1], y3 = h[i + 2];
        sink(y1 + t * ((y2 - y0) / S(2) + t * ((((y1 - y2) * S(3) - y0 + y3) * t - (S(5) * y1 + y3)) / S(2) +
                                               (y0 + S(2) * y2))));
        p += ratio;
    }
    position_ = position_ + count * ratio - n;
    // The last four samples become the start of the next block. Going upwards keeps the
    // overlapping copy right when n is below 4.
    for (int i = 0; i < 4; ++i) h[i] = h[n + i];
    return count;
}

template <typename S>
int CSampleRateConvert<S>::Convert(const float* in, S* out, int frames) {
    if (sourceRate_ == targetRate_ || !ready_ || !history_) {
        for (int i = 0; i < frames; ++i) out[i] = S(in[i]);
        return frames;
    }
    S* o = out;
    return Interpolate(in, frames, [&o](S y) { *o++ = y; });
}

template <typename S>
void CSampleRateConvert<S>::ConvertAdd(const S* in, float* out, int inFrames, int outFrames) {
    if (sourceRate_ == targetRate_ || !ready_ || !history_ || !ring_) {
        const int n = std::min(inFrames, outFrames);
        for (int k = 0; k < n; ++k) out[k] = out[k] + float(in[k]);
        return;
    }
    float* ring = ring_.get();
    const int length = ringLength_;
    int w = writeIndex_;
    Interpolate(in, inFrames, [&](S y) {
        ring[w] = float(y);
        if (++w >= length) w = 0;
    });
    writeIndex_ = w;
    int r = readIndex_;
    for (int k = 0; k < outFrames; ++k) {
        out[k] = out[k] + ring[r];
        if (++r >= length) r = 0;
    }
    readIndex_ = r;
}

template class CSampleRateConvert<float>;
template class CSampleRateConvert<double>;
