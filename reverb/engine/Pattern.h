#pragma once

#include "reverb/engine/Allpass.h"
#include "reverb/engine/EarlyReflectionList.h"

#include <memory>

// Early reflections: each room type's pattern of up to 20 stereo taps, scaled by the room
// size, levelled by an exponential envelope, panned by the width, fed from three stages of
// allpass diffusion and scattered into a stereo ring ahead of its read position.
// CPattern_32 / CPattern_64.
template <typename S>
class CPattern {
public:
    static constexpr int kRows = 20;
    static constexpr int kRingElements = 64000;
    static constexpr int kManagedElements = 63992;

    CPattern();
    virtual ~CPattern() = default;

    void SetType(int type);
    void SetSampleRate(float rate);
    bool SetBlockSize(int frames);
    void Reset();
    void SetRoomSize(S size);
    void SetDecay(S seconds);
    void SetSpread(S spread);
    void SetAttack(S attack);
    void SetDensity(S density);
    void SetWidth(S width);
    void Process(const S* inL, const S* inR, S* outL, S* outR, int frames);
    void ExportTaps(EarlyReflectionList* list) const;

    int GetTapCount() const { return tapCount_; }
    // Delay of tap j in samples (channel 0 left tap, 1 right tap).
    int GetTapDelay(int channel, int j) const;
    S GetGain(int which, int j) const;  // 0 LL, 1 LR, 2 RL, 3 RR
    S GetDirectGain() const { return directGain_; }
    S GetSize() const { return size_; }
    const CAllpass<S>& Diffuser(int i) const { return diffusers_[i]; }

private:
    struct Tap {
        float timeMs, gain, pan;
    };

    void UpdatePositions();  // part 0
    void UpdateLevels();     // part 1
    void UpdatePans();       // part 2
    void UpdateGains();      // part 3
    void UpdateDiffusers();  // part 4
    int UsedFrames() const { return longestDelay_ + 1; }

    CAllpass<S> diffusers_[6];
    S ring_[kRingElements] = {};
    S size_ = S(0.5);
    int readFrame_ = 0;
    int blockSize_ = 0;
    Tap leftTaps_[kRows] = {}, rightTaps_[kRows] = {};
    int leftWrite_[kRows] = {}, rightWrite_[kRows] = {};  // frame indices
    S leftLevel_[kRows] = {}, rightLevel_[kRows] = {};
    S leftPan_[kRows] = {}, rightPan_[kRows] = {};
    S gainLL_[kRows] = {}, gainLR_[kRows] = {}, gainRL_[kRows] = {}, gainRR_[kRows] = {};
    std::unique_ptr<S[]> buffers_[6];
    S decay_ = S(0.1);
    S spread_ = S(0.1);
    S directGain_ = S(0.1);
    S diffusion_ = S(1);
    S width_ = S(1);
    int tapCount_ = 0;
    int third_ = 0, twoThirds_ = 0;
    float sampleRate_ = 44100.0f;
    S shortest_ = 0, longest_ = 0;
    float levelScale_ = 1.17f;
    int longestDelay_ = 0;  // M: longest tap delay in samples; the ring uses M + 1 frames
    int type_ = 0;
    int ringHigh_ = 0;  // every ring element at or beyond it is zero
};

using CPattern_32 = CPattern<float>;
using CPattern_64 = CPattern<double>;
