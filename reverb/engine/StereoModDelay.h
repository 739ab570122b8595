#pragma once

#include "reverb/engine/SineLfo.h"

// Stereo delay whose lines feed each other crosswise through three-band decay filters,
// each channel read at a position a sine LFO moves back and forth (chorus-like modulation).
// The engine uses one on the input (modulation) and one as the echo.
// CStereoModDelay_32 / CStereoModDelay_64.
template <typename S>
class CStereoModDelay {
public:
    static constexpr int kLineLength = 34000;

    CStereoModDelay();
    virtual ~CStereoModDelay() = default;

    void SetSampleRate(float rate);
    // Feedback distances. A longer distance silences only the stretch of line it newly
    // exposes ahead of the write position, never audio still to be read; equal distances
    // change nothing.
    void SetDelays(S leftMs, S rightMs);
    // An unchanged design changes nothing; a new one starts its filter states from zero.
    void SetDecayBands(S loMidCoefficient, S midHiCoefficient, double hiFactor, double midFactor,
                       double loFactor);
    void SetDepths(S left, S right);  // 0..1
    // A channel whose period changes restarts its LFO; an unchanged one runs on.
    void SetRates(S left, S right);  // 0..1
    void Clear();
    // in and out may be the same arrays.
    void Process(const S* inL, const S* inR, S* outL, S* outR, int frames);

    int GetDelay(int channel) const { return channel ? rightDelay_ : leftDelay_; }
    int GetDepth(int channel) const { return channel ? rightDepth_ : leftDepth_; }
    int GetPeriod(int channel) const { return channel ? rightPeriod_ : leftPeriod_; }
    CSineLfo& Lfo(int channel) { return channel ? rightLfo_ : leftLfo_; }

private:
    struct Filter {
        S a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
        bool operator==(const Filter&) const = default;
    };
    static void ClearAhead(S* line, int write, int from, int to);

    // Index 0 mirrors index 34000 so that the interpolation never wraps.
    S leftLine_[kLineLength + 1] = {};
    S rightLine_[kLineLength + 1] = {};
    int leftWrite_ = 1, rightWrite_ = 1;
    S leftOffset_ = 0, rightOffset_ = 0;
    int leftPeriod_ = 90, rightPeriod_ = 120;
    int leftDepth_ = 110, rightDepth_ = 90;
    S leftHalfDepth_ = S(55), rightHalfDepth_ = S(45);
    int leftDelay_ = 0, rightDelay_ = 0;
    S leftS1_ = 0, rightS1_ = 0, leftS2_ = 0, rightS2_ = 0;
    Filter left_, right_;
    float sampleRate_ = 44100.0f;
    CSineLfo leftLfo_{44100.0f, 490.0f, 0.0f};
    CSineLfo rightLfo_{44100.0f, 367.5f, 0.0f};
};

using CStereoModDelay_32 = CStereoModDelay<float>;
using CStereoModDelay_64 = CStereoModDelay<double>;
