#pragma once

#include <atomic>
#include <memory>

// Feedback comb whose loop holds a three-band decay filter (low, mid and high reverb time
// split by two crossover poles). Its input is read from a ring that the engine fills for
// all combs together, tap-distance samples back in time. CComb_32 / CComb_64.
template <typename S>
class CComb {
public:
    explicit CComb(int capacity);
    virtual ~CComb() = default;

    void Reset();
    // Clamped to capacity, then to at least 10. The loop filter is not redesigned.
    void SetLength(int samples);
    // A, C: crossover poles (lo-mid, mid-hi); factors: per-sample amplitude factor per band.
    // A design equal to the one in force changes nothing (the loop state runs on).
    void SetDecayBands(S loMidCoefficient, S midHiCoefficient, double hiFactor, double midFactor,
                       double loFactor);
    // The ring the comb reads from; taken over at the start of the next Process.
    void SetInputRing(const S* ring, int ringLength);
    // distance is rounded down to a multiple of the loop length; the read position is given
    // as an index into the ring (the engine's current write index), never as a pointer.
    void SetInputTap(int distance, int ringWriteIndex);
    // Puts the read position at the current tap distance from the ring's write index again
    // (after the engine rebuilt or restarted its rings), leaving the distance as it is.
    void AlignInputTap(int ringWriteIndex);
    void SetInputOffset(S offset);
    void SetInputTaper(S strength, int limit);
    // Adds the comb output to accumulator (never overwrites) and runs the loop.
    void Process(S* accumulator, int frames);

    bool IsCleared() const { return cleared_; }
    int GetLength() const { return length_; }
    int GetTapDistance() const { return tapDistance_; }
    S GetInputGain() const { return inputGain_; }
    S GetLoopState() const { return s1_; }
    void GetCoefficients(S& a1, S& a2, S& b0, S& b1, S& b2) const {
        a1 = a1_, a2 = a2_, b0 = b0_, b1 = b1_, b2 = b2_;
    }

    // Runs pairCount comb pairs (combs[2p], combs[2p + 1]) into the late buffers: pairs with
    // p mod 4 of 0 or 1 send the even comb left, the others the odd comb. The result equals
    // processing each comb on its own in that order; independent combs run side by side.
    static void ProcessPairs(CComb* const* combs, int pairCount, S* lateL, S* lateR, int frames);

private:
    template <typename T, int K, unsigned LeftMask>
    friend struct CombLanes;

    void RecomputeInputGain();
    void TakeOverTap();

    bool cleared_ = true;
    std::atomic<bool> tapPending_{true};
    int length_;
    int capacity_;
    std::unique_ptr<S[]> buffer_;
    int position_ = 0;
    const S* ring_ = nullptr;  // not owned
    int activeRead_ = 0, activeRingLength_ = 0;
    int pendingRead_ = 0, pendingRingLength_ = 0;
    int tapDistance_ = 0;
    S inputGain_ = S(1);
    S inputOffset_ = S(1);
    S taperStrength_ = S(0);
    int taperLimit_ = 3000;
    double largestBandFactor_ = 0.9;
    S s1_ = 0, s2_ = 0;
    S a1_ = 0, a2_ = 0, b0_ = 0, b1_ = 0, b2_ = 0;
    int remaining_;
    // Every line element at or beyond this index is zero, so clearing stops there.
    int highWater_ = 0;
};

using CComb_32 = CComb<float>;
using CComb_64 = CComb<double>;

// Design shared by the comb loop and the modulated delay's feedback filters: a biquad with
// poles at A and C whose gain is loFactor^L at 0 Hz, hiFactor^L at Nyquist and midFactor^L
// between, computed in double precision and rounded to the sample type.
template <typename S>
struct ThreeBandDesign {
    S a1, a2, b0, b1, b2;
    static ThreeBandDesign Make(double A, double C, double hi, double mid, double lo, int length);
};
