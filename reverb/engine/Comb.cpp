/*
 * Implements feedback comb filters whose loop contains a two-pole filter giving low, middle and
 * high bands their own decay. The setters turn lengths, decay factors and tap distances into
 * coefficients and an input gain; a new tap position is left pending behind an atomic flag and
 * taken over at the start of the next block. Processing reads input from a borrowed ring, adds the
 * delayed samples to the caller's accumulators and writes the filtered, inverted feedback to the
 * line. One kernel, CombLanes, serves single combs and groups alike. Set the length before the
 * decay bands and the tap, since both are computed from it.
 */
#include "reverb/engine/Comb.h"

#include "reverb/engine/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

using reverb_dsp::Clamp;

// hi, mid and lo are decay factors per sample; raised to the length they become gains per round
// trip, so 0.999 over 1000 samples gives about 0.368. A and C are the two poles. The numerator is
// built so that the gain is exactly gLo at zero frequency and gHi at half the sample rate; with
// three equal bands bh and dh vanish and the gain is gMid throughout.
template <typename S>
ThreeBandDesign<S> ThreeBandDesign<S>::Make(double A, double C, double hi, double mid, double lo,
                                            int length) {
    const double L = length;
    const double gHi = std::pow(hi, L), gMid = std::pow(mid, L), gLo = std::pow(lo, L);
    const double bh = (gMid - gLo) * (1 - A);
    const double dh = (gMid - gHi) * (1 + C);
    ThreeBandDesign d;
    d.b0 = S(gMid - (bh + dh) / 2);
    d.b1 = S(-(A + C) * gMid + (dh - bh + C * bh + A * dh) / 2);
    d.b2 = S(A * C * gMid + (C * bh - A * dh) / 2);
    d.a1 = S(-(A + C));
    d.a2 = S(A * C);
    return d;
}

// The trailing parentheses zero the line, so a new comb is silent and highWater_ can start without
// a clear.
template <typename S>
CComb<S>::CComb(int capacity)
    : length_(std::max(capacity, 10)),
      capacity_(std::max(capacity, 10)),
      buffer_(new S[std::max(capacity, 10)]()),
      remaining_(std::max(capacity, 10)) {}

template <typename S>
void CComb<S>::Reset() {
    // Samples at and beyond highWater_ are already zero, so clearing up to it is enough.
    std::fill_n(buffer_.get(), highWater_, S(0));
    highWater_ = 0;
    s1_ = s2_ = 0;
    cleared_ = true;
}

template <typename S>
void CComb<S>::SetLength(int samples) {
    const int n = std::max(std::min(samples, capacity_), 10);
    // Keeps position_ + remaining_ equal to the length. At length 100 and position 80, shrinking
    // to 90 leaves 10 samples to go, while shrinking to 70 gives -10 and restarts the line at 0.
    remaining_ += n - length_;
    if (remaining_ < 0) {
        remaining_ = n;
        position_ = 0;
    }
    length_ = n;
    // Zeroing the cut-off tail keeps old samples from sounding again when the line is lengthened
    // later.
    if (highWater_ > n) {
        std::fill(buffer_.get() + n, buffer_.get() + highWater_, S(0));
        highWater_ = n;
    }
    RecomputeInputGain();
}

template <typename S>
void CComb<S>::SetDecayBands(S loMid, S midHi, double hi, double mid, double lo) {
    const double largest = std::max(lo, std::max(hi, mid));
    const ThreeBandDesign<S> d = ThreeBandDesign<S>::Make(loMid, midHi, hi, mid, lo, length_);
    // Returning early on an unchanged design matters because the path below zeroes the filter
    // states, which would disturb a sounding tail.
    if (largest == largestBandFactor_ && d.a1 == a1_ && d.a2 == a2_ && d.b0 == b0_ && d.b1 == b1_ &&
        d.b2 == b2_)
        return;
    largestBandFactor_ = largest;
    RecomputeInputGain();
    a1_ = d.a1, a2_ = d.a2, b0_ = d.b0, b1_ = d.b1, b2_ = d.b2;
    s1_ = s2_ = 0;
}

// The ring is borrowed, not copied, and must outlive its use here. A null ring gives length 0,
// which the kernel treats as silence. The read position assumes a write index of 0 until
// SetInputTap or AlignInputTap supplies the real one.
template <typename S>
void CComb<S>::SetInputRing(const S* ring, int ringLength) {
    ring_ = ring;
    pendingRingLength_ = ring ? std::max(ringLength, 1) : 0;
    pendingRead_ = tapDistance_;
    if (pendingRingLength_ > 0 && pendingRead_ >= pendingRingLength_) pendingRead_ -= pendingRingLength_;
    RecomputeInputGain();
    tapPending_.store(true, std::memory_order_release);
}

template <typename S>
void CComb<S>::SetInputTap(int distance, int ringWriteIndex) {
    distance = std::max(distance, 0);
    // Rounds down to whole round trips: a distance of 2500 on a comb of length 1000 becomes 2000.
    tapDistance_ = length_ * (distance / length_);
    pendingRead_ = ringWriteIndex + tapDistance_;
    if (pendingRingLength_ > 0 && pendingRead_ >= pendingRingLength_) pendingRead_ -= pendingRingLength_;
    tapPending_.store(true, std::memory_order_release);
    RecomputeInputGain();
}

// Moves the tap to a new write index at the same distance; the input gain depends on the distance
// alone and stays valid.
template <typename S>
void CComb<S>::AlignInputTap(int ringWriteIndex) {
    pendingRead_ = ringWriteIndex + tapDistance_;
    if (pendingRingLength_ > 0 && pendingRead_ >= pendingRingLength_) pendingRead_ -= pendingRingLength_;
    tapPending_.store(true, std::memory_order_release);
}

template <typename S>
void CComb<S>::SetInputOffset(S offset) {
    inputOffset_ = offset;
    RecomputeInputGain();
}

template <typename S>
void CComb<S>::SetInputTaper(S strength, int limit) {
    taperStrength_ = strength;
    taperLimit_ = limit;
    RecomputeInputGain();
}

template <typename S>
void CComb<S>::RecomputeInputGain() {
    // Match the input to the decay the slowest band would have applied over the tap.
    S gain = S(std::pow(largestBandFactor_, double(tapDistance_))) + inputOffset_;
    // Shorter combs get less input. At strength 1, r is 0.25, so a comb half as long as the limit
    // is scaled by 0.625; at strength 0 the factor is 1. The factor reaches 1 at the limit itself,
    // so there is no jump, and a limit of 0 skips the division.
    if (length_ < taperLimit_) {
        const S r = (S(1) - taperStrength_) * S(0.75) + S(0.25);
        gain = gain * (r + S(length_) * (S(1) - r) / S(taperLimit_));
    }
    inputGain_ = gain;
}

namespace {
// Read in place of the ring by a comb whose ring was never set.
constexpr int kSilenceLength = 256;
template <typename S>
const S kSilence[kSilenceLength] = {};

template <typename S, int K>
struct LaneVector {
    typedef S type __attribute__((vector_size(sizeof(S) * K)));
};
// A single lane is a plain scalar, which has no subscript; Lane and SetLane hide that difference.
template <typename S>
struct LaneVector<S, 1> {
    typedef S type;
};

template <typename V, typename S>
inline S Lane(const V& v, int k) {
    if constexpr (std::is_same_v<V, S>) {
        (void)k;
        return v;
    } else {
        return v[k];
    }
}
template <typename V, typename S>
inline void SetLane(V& v, int k, S x) {
    if constexpr (std::is_same_v<V, S>) {
        (void)k;
        v = x;
    } else {
        v[k] = x;
    }
}
}  // namespace

// K combs run side by side, one per vector lane. Each lane keeps exactly the arithmetic of
// a comb processed alone; lanes whose bit is set in LeftMask add into left, the others into
// right, in lane order, so every sum is formed in the same order as comb after comb.
template <typename S, int K, unsigned LeftMask>
struct CombLanes {
    // Lanes live in native 16-byte vectors (4 floats or 2 doubles); a group wider than
    // one vector is held as several, which the compiler keeps in registers.
    static constexpr int kNative = int(16 / sizeof(S));
    static constexpr int VW = K < kNative ? K : kNative;
    // Four float lanes fit one vector; four double lanes take two vectors of two.
    static constexpr int NV = K / VW;
    using V = typename LaneVector<S, VW>::type;

    // Copies the combs' state into per-lane arrays, processes all lanes in step and writes the
    // state back, so a comb must not appear twice in one group. Output is added to left and right,
    // never assigned.
    static void Run(CComb<S>* const* combs, S* left, S* right, int frames) {
        S init[8][K];
        S* line[K];
        const S* ring[K];
        int position[K], remaining[K], length[K], read[K], ringLength[K];
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            CComb<S>& c = *combs[k];
            // Has to precede the reads below, since it settles the active ring length and read
            // position.
            c.TakeOverTap();
            init[0][k] = c.s1_, init[1][k] = c.s2_;
            init[2][k] = c.a1_, init[3][k] = c.a2_;
            init[4][k] = c.b0_, init[5][k] = c.b1_, init[6][k] = c.b2_;
            init[7][k] = c.inputGain_;
            line[k] = c.buffer_.get();
            position[k] = c.position_;
            remaining[k] = c.remaining_;
            length[k] = c.length_;
            // A comb without a ring reads a stretch of silence as if it were one.
            const bool hasRing = c.activeRingLength_ > 0;
            ring[k] = hasRing ? c.ring_ : kSilence<S>;
            ringLength[k] = hasRing ? c.activeRingLength_ : kSilenceLength;
            read[k] = hasRing ? c.activeRead_ : kSilenceLength - 1;
        }
        V s1[NV], s2[NV], a1[NV], a2[NV], b0[NV], b1[NV], b2[NV], gain[NV];
#pragma GCC unroll 16
        for (int v = 0; v < NV; ++v) {
            Load(s1[v], init[0] + v * VW), Load(s2[v], init[1] + v * VW);
            Load(a1[v], init[2] + v * VW), Load(a2[v], init[3] + v * VW);
            Load(b0[v], init[4] + v * VW), Load(b1[v], init[5] + v * VW);
            Load(b2[v], init[6] + v * VW), Load(gain[v], init[7] + v * VW);
        }
        int done = 0;
        while (done < frames) {
            // Longest stretch in which no lane wraps its line or its ring read position.
            int run = frames - done;
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                if (remaining[k] <= 0) {
                    position[k] = 0;
                    remaining[k] = length[k];
                }
                // The ring is read towards index 0, so read + 1 samples are left before it wraps.
                // With 512 frames to do, 300 left in the line and read at 99, the run is 100.
                run = std::min(run, std::min(remaining[k], read[k] + 1));
            }
            S* hp[K];
            const S* xp[K];
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                hp[k] = line[k] + position[k];
                xp[k] = ring[k] + read[k];
            }
            S* l = left + done;
            S* r = right + done;
            for (int j = 0; j < run; ++j) {
                S hs[K], xs[K];
#pragma GCC unroll 16
                // Fetches the delayed samples before the loop below overwrites the same slots;
                // they feed both the filter and the output sums.
                for (int k = 0; k < K; ++k) {
                    hs[k] = hp[k][j];
                    xs[k] = xp[k][-j];
                }
#pragma GCC unroll 16
                for (int v = 0; v < NV; ++v) {
                    V h, x;
                    Load(h, hs + v * VW);
                    Load(x, xs + v * VW);
                    const V xg = x * gain[v];
                    const V w = h - a1[v] * s1[v] - a2[v] * s2[v] + xg;
                    // The minus sign inverts the feedback on every trip round the line.
                    const V out = -(b0[v] * w + b1[v] * s1[v] + b2[v] * s2[v]);
                    s2[v] = s1[v];
                    s1[v] = w;
#pragma GCC unroll 16
                    for (int e = 0; e < VW; ++e) hp[v * VW + e][j] = Lane<V, S>(out, e);
                }
                if constexpr (LeftMask != 0) {
                    S sum = l[j];
#pragma GCC unroll 16
                    for (int k = 0; k < K; ++k)
                        if (LeftMask & (1u << k)) sum = sum + hs[k];
                    l[j] = sum;
                }
                // Dropped at compile time when every lane goes left, so right is then untouched.
                if constexpr ((LeftMask & ((1u << K) - 1)) != ((1u << K) - 1)) {
                    S sum = r[j];
#pragma GCC unroll 16
                    for (int k = 0; k < K; ++k)
                        if (!(LeftMask & (1u << k))) sum = sum + hs[k];
                    r[j] = sum;
                }
            }
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                position[k] += run;
                remaining[k] -= run;
                read[k] -= run;
                // A run is at most read + 1 long, so the index falls to -1 at the lowest and one
                // reset to the top is enough.
                if (read[k] < 0) read[k] = ringLength[k] - 1;
            }
            done += run;
        }
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            CComb<S>& c = *combs[k];
            c.s1_ = Lane<V, S>(s1[k / VW], k % VW);
            c.s2_ = Lane<V, S>(s2[k / VW], k % VW);
            reverb_dsp::FlushTiny(c.s1_);
            reverb_dsp::FlushTiny(c.s2_);
            c.position_ = position[k];
            c.remaining_ = remaining[k];
            // A comb fed from kSilence keeps its own read position, as read[k] refers to the
            // silent stretch.
            if (c.activeRingLength_ > 0) c.activeRead_ = read[k];
            c.cleared_ = false;
            // Counts the whole line as written even after a short block; that may clear too much
            // later but never too little.
            c.highWater_ = std::max(c.highWater_, c.length_);
        }
    }

private:
    // The sources are plain arrays without vector alignment, hence memcpy.
    static void Load(V& v, const S* from) {
        if constexpr (VW == 1)
            v = *from;
        else
            std::memcpy(&v, from, sizeof v);
    }
};

template <typename S>
void CComb<S>::TakeOverTap() {
    // The acquire load pairs with the setters' release store, so the pending values written before
    // the flag are visible here.
    if (tapPending_.load(std::memory_order_acquire)) {
        activeRingLength_ = pendingRingLength_;
        activeRead_ = pendingRead_;
        tapPending_.store(false, std::memory_order_relaxed);
    }
    if (!ring_ || activeRingLength_ <= 0) {
        activeRingLength_ = 0;
        activeRead_ = 0;
    } else if (activeRead_ < 0 || activeRead_ >= activeRingLength_) {
        // The second addition handles negative indices: -3 in a ring of 8 becomes 5. It also folds
        // back positions that the setters' single subtraction left beyond the end.
        activeRead_ = ((activeRead_ % activeRingLength_) + activeRingLength_) % activeRingLength_;
    }
}

template <typename S>
void CComb<S>::Process(S* acc, int frames) {
    CComb* self = this;
    // One lane with its mask bit set uses the left branch alone, so passing acc twice does not add
    // the output twice.
    CombLanes<S, 1, 1u>::Run(&self, acc, acc, frames);
}

// Two pairs run side by side (four lanes): a comb's recursion is serial, so independent
// combs fill the processor's pipelines. At p mod 4 = 0 the even combs of both pairs go left
// (lanes 0 and 2), at p mod 4 = 2 the odd ones (lanes 1 and 3).
template <typename S>
void CComb<S>::ProcessPairs(CComb* const* combs, int pairCount, S* lateL, S* lateR, int frames) {
    // combs holds 2 * pairCount pointers. Five pairs run as pairs 0 and 1, then 2 and 3, then pair
    // 4 alone.
    int p = 0;
    for (; p + 2 <= pairCount; p += 2) {
        if (p % 4 == 0)
            CombLanes<S, 4, 0x5u>::Run(combs + 2 * p, lateL, lateR, frames);
        else
            CombLanes<S, 4, 0xAu>::Run(combs + 2 * p, lateL, lateR, frames);
    }
    // An odd count leaves one pair, which keeps the side its place in the pattern gives it: with
    // three pairs, comb 5 goes left and comb 4 right.
    if (p < pairCount) {
        if (p % 4 < 2)
            CombLanes<S, 2, 0x1u>::Run(combs + 2 * p, lateL, lateR, frames);
        else
            CombLanes<S, 2, 0x2u>::Run(combs + 2 * p, lateL, lateR, frames);
    }
}

// The template bodies live here, so other sources can link only against these instantiations.
template class CComb<float>;
template class CComb<double>;
template struct ThreeBandDesign<float>;
template struct ThreeBandDesign<double>;
