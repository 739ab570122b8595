/*
 * Runs two circular lines, each read a little behind its write position and fed further ahead with
 * the other channel's filtered, inverted output. Process adds the input to feedback that was
 * stored the delay earlier, so the delay sets the echo spacing while the LFO offset only shifts
 * the read point. The setters work in samples at the current rate, and the decay filters are
 * designed from the current delays. Call SetDecayBands again after SetDelays or SetSampleRate if
 * the decay is to follow the new distances.
 */
#include "reverb/engine/StereoModDelay.h"

#include "reverb/engine/Comb.h"
#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cmath>

using reverb_dsp::Clamp;
using reverb_dsp::TruncToInt;

template <typename S>
CStereoModDelay<S>::CStereoModDelay() = default;

template <typename S>
void CStereoModDelay<S>::SetSampleRate(float rate) {
    if (!(rate > 0) || !std::isfinite(rate)) return;
    // The ratio needs the old rate, so sampleRate_ is replaced only after everything has been
    // scaled. From 44100 to 88200, a left depth of 110 becomes 220 and its half 110. Periods grow
    // with the rate, so the LFOs keep their frequency in hertz and need only the new rate.
    const double q = double(rate) / double(sampleRate_);
    auto scale = [q](int value) { return TruncToInt(value * q); };
    leftPeriod_ = scale(leftPeriod_);
    rightPeriod_ = scale(rightPeriod_);
    leftDelay_ = Clamp(scale(leftDelay_), 0, kLineLength);
    rightDelay_ = Clamp(scale(rightDelay_), 0, kLineLength);
    const int leftDepth = Clamp(scale(leftDepth_), 0, kLineLength / 2);
    const int rightDepth = Clamp(scale(rightDepth_), 0, kLineLength / 2);
    leftDepth_ = leftDepth;
    rightDepth_ = rightDepth;
    leftHalfDepth_ = S(leftDepth / 2);
    rightHalfDepth_ = S(rightDepth / 2);
    leftWrite_ = rightWrite_ = 1;
    leftLfo_.SetSampleRate(rate);
    rightLfo_.SetSampleRate(rate);
    std::fill_n(leftLine_, kLineLength + 1, S(0));
    std::fill_n(rightLine_, kLineLength + 1, S(0));
    sampleRate_ = rate;
    leftS1_ = rightS1_ = leftS2_ = rightS2_ = 0;
}

template <typename S>
void CStereoModDelay<S>::SetDelays(S leftMs, S rightMs) {
    const int left = Clamp(TruncToInt(double(leftMs / S(1000) * S(sampleRate_))), 0, kLineLength);
    const int right = Clamp(TruncToInt(double(rightMs / S(1000) * S(sampleRate_))), 0, kLineLength);
    // The feedback is written the delay ahead of the write position. A longer delay skips
    // the elements between the old and the new distance, which still hold what was written
    // a whole line ago: silence those, counted from the write position. A shorter one
    // overwrites what it reaches, and the audio behind the write position is never touched.
    if (left > leftDelay_) ClearAhead(leftLine_, leftWrite_, leftDelay_, left);
    if (right > rightDelay_) ClearAhead(rightLine_, rightWrite_, rightDelay_, right);
    leftDelay_ = left;
    rightDelay_ = right;
}

// Zeroes the elements write + from + 1 .. write + to of the ring 1..kLineLength.
template <typename S>
void CStereoModDelay<S>::ClearAhead(S* line, int write, int from, int to) {
    constexpr int N = kLineLength;
    // With write = 33999, from = 0 and to = 3, this clears elements 34000, 1 and 2. Element 0 is
    // left out because Process refreshes it from the last element at each wrap.
    for (int d = from + 1; d <= to; ++d) {
        int i = write + d;
        while (i > N) i -= N;
        line[i] = S(0);
    }
}

template <typename S>
void CStereoModDelay<S>::SetDecayBands(S loMid, S midHi, double hi, double mid, double lo) {
    const auto l = ThreeBandDesign<S>::Make(loMid, midHi, hi, mid, lo, leftDelay_);
    const auto r = ThreeBandDesign<S>::Make(loMid, midHi, hi, mid, lo, rightDelay_);
    const Filter left{l.a1, l.a2, l.b0, l.b1, l.b2};
    const Filter right{r.a1, r.a2, r.b0, r.b1, r.b2};
    // Zeroing the filter states cuts into a running tail, so repeated identical settings must stop
    // here. A change on one side restarts the states of both.
    if (left == left_ && right == right_) return;
    left_ = left;
    right_ = right;
    leftS1_ = rightS1_ = leftS2_ = rightS2_ = 0;
}

template <typename S>
void CStereoModDelay<S>::SetDepths(S left, S right) {
    auto depth = [this](S x) {
        // Only NaN differs from itself, and it becomes 0 before the clamp.
        x = x == x ? Clamp(x, S(0), S(1)) : S(0);
        // Squaring gives finer steps near zero, up to a sweep of about 50 ms. At 44100, x = 0.5
        // gives 551 samples; the integer half is 275, so the read offset moves between 0 and 550.
        return Clamp(TruncToInt(double(S(0.05) * S(sampleRate_) * x * x)), 0, kLineLength / 2);
    };
    leftDepth_ = depth(left);
    rightDepth_ = depth(right);
    leftHalfDepth_ = S(leftDepth_ / 2);
    rightHalfDepth_ = S(rightDepth_ / 2);
}

template <typename S>
void CStereoModDelay<S>::SetRates(S left, S right) {
    auto period = [this](S x) {
        x = x == x ? Clamp(x, S(0), S(1)) : S(0);
        // The rate runs from 0.05 Hz to about 20 Hz along a square curve. At 44100, x = 0.5 gives
        // 5.0375 Hz and a period of 8754 samples.
        return std::max(1, TruncToInt(double(S(sampleRate_) / (S(19.95) * x * x + S(0.05)))));
    };
    const int leftPeriod = period(left), rightPeriod = period(right);
    // SetFrequency makes the sine start over at its phase, which would jump the read position, so
    // it is called only for a new whole-sample period.
    if (leftPeriod != leftPeriod_) {
        leftPeriod_ = leftPeriod;
        leftLfo_.SetFrequency(sampleRate_ / float(leftPeriod_));
    }
    if (rightPeriod != rightPeriod_) {
        rightPeriod_ = rightPeriod;
        rightLfo_.SetFrequency(sampleRate_ / float(rightPeriod_));
    }
}

template <typename S>
void CStereoModDelay<S>::Clear() {
    std::fill_n(leftLine_, kLineLength + 1, S(0));
    std::fill_n(rightLine_, kLineLength + 1, S(0));
    leftS1_ = rightS1_ = leftS2_ = rightS2_ = 0;
}

template <typename S>
void CStereoModDelay<S>::Process(const S* inL, const S* inR, S* outL, S* outR, int frames) {
    constexpr int N = kLineLength;
    int iL = leftWrite_ + leftDelay_;
    if (iL > N) iL -= N;
    int iR = rightWrite_ + rightDelay_;
    if (iR > N) iR -= N;
    int wL = leftWrite_, wR = rightWrite_;
    S offL = leftOffset_, offR = rightOffset_;
    S s1L = leftS1_, s2L = leftS2_, s1R = rightS1_, s2R = rightS2_;
    const Filter fl = left_, fr = right_;
    // One channel's read, input and loop filter; returns what it feeds to the other side.
    auto channel = [](S* line, int w, S offset, S in, S& out, const Filter& f, S& s1, S& s2) {
        // The read interpolates linearly between one and one plus the offset samples back.
        S t = S(w) - offset;
        if (t < S(1)) t += S(N);
        const int i = int(t);
        const S y = line[i - 1] + (line[i] - line[i - 1]) * (t - S(i));
        line[w] = line[w] + in;
        out = y;
        // The a coefficients are subtracted here, and s1 and s2 hold the two previous values of v,
        // shared by both halves of the filter.
        const S v = y - f.a1 * s1 - f.a2 * s2;
        const S feedback = f.b0 * v + f.b1 * s1 + f.b2 * s2;
        s2 = s1;
        s1 = v;
        return feedback;
    };
    for (int n = 0; n < frames; ++n) {
        const S fbL = channel(leftLine_, wL, offL, inL[n], outL[n], fl, s1L, s2L);
        const S fbR = channel(rightLine_, wR, offR, inR[n], outR[n], fr, s1R, s2R);

        if (iL > N) iL = 1;
        if (iR > N) iR = 1;
        leftLine_[iL] = -fbR;
        rightLine_[iR] = -fbL;
        ++iL;
        ++iR;

        if (++wL > N) {
            // A read with t between 1 and 2 uses element 0, so the copy waits until the last
            // element has received its input.
            leftLine_[0] = leftLine_[N];
            wL = 1;
        }
        if (++wR > N) {
            rightLine_[0] = rightLine_[N];
            wR = 1;
        }
        // The offset is worked out for the next sample and saved across blocks, so a new depth is
        // first heard on the second sample of the following block.
        offL = (S(leftLfo_.Tick()) + S(1)) * leftHalfDepth_;
        offR = (S(rightLfo_.Tick()) + S(1)) * rightHalfDepth_;
    }
    leftWrite_ = wL, rightWrite_ = wR;
    leftOffset_ = offL, rightOffset_ = offR;
    leftS1_ = s1L, leftS2_ = s2L, rightS1_ = s1R, rightS2_ = s2R;
}

template class CStereoModDelay<float>;
template class CStereoModDelay<double>;
