#include "reverb/engine/Reverb.h"

#include "reverb/engine/DspMath.h"
#include "reverb/engine/PatternTables.h"
#include "platform/os/checked.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

using reverb_dsp::Clamp;
using reverb_dsp::TruncToInt;

namespace {

inline bool Finite(float v) {
    return std::isfinite(v);
}

// Largest internal block the engine accepts; beyond it SetBlockSize fails cleanly instead
// of overflowing its sizes.
constexpr double kMaxInternalFrames = 1 << 22;

// True when [a, a + n) and [b, b + n) share memory.
inline bool Overlaps(const float* a, const float* b, int n) {
    // Compared as addresses: the buffers are unrelated arrays as far as the language knows.
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t bytes = sizeof(float) * std::uintptr_t(n);
    return a && b && x < y + bytes && y < x + bytes;
}

// The longest comb input tap the stages can ask for at an internal rate: pairs spread over
// 20 ms at 44.1 kHz, scaled with the rate.
inline int MaxCombTap(float internalRate) {
    return TruncToInt(20.0 / 44.1 * internalRate) + 1;
}

// The stored values the setters derive from their arguments. The control side derives them
// for the readers when a setter arrives, the audio side again when it applies the setting.
template <typename S>
S UnitValue(float position) {
    return Clamp(S(position), S(0), S(1));
}
template <typename S>
S RoomSizeValue(float position) {
    return Clamp(S(position), S(0), S(0.99));
}
template <typename S>
S DecayValue(float seconds) {
    return std::max(S(0.01), S(seconds));
}
// The pattern's spread value for a stored Spread.
template <typename S>
S PatternSpread(S spread) {
    return S(0.5) * spread + S(0.07);
}
template <typename S>
S EarlyReflectionLevel(S diffusion) {
    return S(0.6) * (S(1) - diffusion);
}
template <typename S>
S HiCutValue(float hz) {
    return std::max(S(5), S(hz));
}
// A corner at or below 0 Hz has no stable design; 5 Hz is the floor of every corner.
template <typename S>
S LoCutValue(float hz, float internalRate) {
    return Clamp(S(hz), S(5), S(0.48) * S(internalRate));
}

}  // namespace

template <typename S>
CReverb<S>::CReverb() {
    try {
        for (int i = 0; i < kCombs; ++i) {
            combs_[i] = std::make_unique<CComb<S>>(kCombCapacity);
            combList_[i] = combs_[i].get();
            allpasses_[i] = std::make_unique<CAllpass<S>>();
        }
        for (auto& d : predelay_) d = std::make_unique<CDelay<S>>(kPredelayCapacity);
        pattern_ = std::make_unique<CPattern<S>>();
        lowPass_[0] = std::make_unique<CBiQuad<S>>();
        lowPass_[1] = std::make_unique<CBiQuad<S>>();
        highPass_[0] = std::make_unique<CBiQuad<S>>();
        highPass_[1] = std::make_unique<CBiQuad<S>>();
        modDelay_ = std::make_unique<CStereoModDelay<S>>();
        echoDelay_ = std::make_unique<CStereoModDelay<S>>();
        inConvert_[0] = std::make_unique<CSampleRateConvert<S>>();
        inConvert_[1] = std::make_unique<CSampleRateConvert<S>>();
        outConvert_[0] = std::make_unique<CSampleRateConvert<S>>();
        outConvert_[1] = std::make_unique<CSampleRateConvert<S>>();
        displayPattern_ = std::make_unique<CPattern<S>>();
    } catch (const std::bad_alloc&) {
        return;  // constructed stays false; what exists is freed by the destructor
    }
    // The echo's feedback distance must never be 0 (the feedback would then overwrite the
    // input it just received and the late network would stay silent until the first
    // SetEcho): start it at the stored echo size.
    echoDelay_->SetDelays(S(0.9) * echoSize_, S(1.1) * echoSize_);
    constructed_ = true;
}

template <typename S>
CReverb<S>::~CReverb() = default;

// ---------------------------------------------------------------------------------------
// Processing

template <typename S>
void CReverb<S>::Process(float** inputs, float** outputs, int frames, bool replacing) {
    if (!inputs || !outputs || !inputs[0] || !outputs[0] || !outputs[1] || frames <= 0) return;
    const float wet =
        wetOn_.load(std::memory_order_relaxed) ? wetLevel_.load(std::memory_order_relaxed) : 0.0f;
    const float dry =
        dryOn_.load(std::memory_order_relaxed) ? dryLevel_.load(std::memory_order_relaxed) : 0.0f;
    if (blockSize_.load(std::memory_order_relaxed) == 0) return;

    float* out0 = outputs[0];
    float* out1 = outputs[1];
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];

    CScopedTryLock guard(engineLock_);
    if (!guard.locked) {
        // A configuration change is running: pass the block through. Both inputs are read
        // before either output is written, so shared and crossed buffers stay correct.
        if (replacing) {
            const float* right = in1 ? in1 : in0;
            for (int i = 0; i < frames; ++i) {
                const float l = in0[i], r = right[i];
                out0[i] = l;
                out1[i] = r;
            }
        }
        return;
    }
    const int blockSize = blockSize_.load(std::memory_order_relaxed);
    if (blockSize == 0) return;
    ApplyPending(false);
    // A block longer than the block size (a host that announced less than it sends) runs
    // in pieces of the block size, exactly as if it had come as that many blocks.
    for (int done = 0; done < frames; done += blockSize) {
        const int n = std::min(blockSize, frames - done);
        ProcessPiece(in0 + done, in1 ? in1 + done : nullptr, out0 + done, out1 + done, n, replacing, dry,
                     wet);
    }
}

template <typename S>
void CReverb<S>::ProcessPiece(const float* in0, const float* in1, float* out0, float* out1, int frames,
                              bool replacing, float dry, float wet) {
    // Any input that shares memory with an output is copied first, so that clearing and
    // summing into the outputs never changes what is read as input.
    const float* inL = in0;
    const float* inR = in1 ? in1 : in0;
    if (Overlaps(in0, out0, frames) || Overlaps(in0, out1, frames)) {
        std::memcpy(hostCopy_[0].get(), in0, sizeof(float) * frames);
        inL = hostCopy_[0].get();
    }
    if (!in1) {
        inR = inL;
    } else if (Overlaps(in1, out0, frames) || Overlaps(in1, out1, frames)) {
        std::memcpy(hostCopy_[1].get(), in1, sizeof(float) * frames);
        inR = hostCopy_[1].get();
    }
    if (replacing) {
        std::fill_n(out0, frames, 0.0f);
        std::fill_n(out1, frames, 0.0f);
    }

    const int m = ConvertInput(inL, inR, frames);
    if (!GuardInput(m)) {
        // The converters' histories hold what was just refused.
        inConvert_[0]->Reset();
        inConvert_[1]->Reset();
    }
    RunEarlyPath(m);
    FeedCombRings(m);
    RunLateNetwork(m);
    MixWet(m, wet);
    if (!WetIsFinite(m)) {
        // State that overflowed never recovers by itself: start the tail again from silence
        // and give this block no wet part.
        ClearState();
        std::fill_n(late_[0].get(), m, S(0));
        std::fill_n(late_[1].get(), m, S(0));
    }
    outConvert_[0]->ConvertAdd(late_[0].get(), out0, m, frames);
    outConvert_[1]->ConvertAdd(late_[1].get(), out1, m, frames);
    for (int i = 0; i < frames; ++i) {
        out0[i] = out0[i] + dry * inL[i];
        out1[i] = out1[i] + dry * inR[i];
    }
}

// Host rate to the internal rate; answers the internal sample count.
template <typename S>
int CReverb<S>::ConvertInput(const float* inL, const float* inR, int frames) {
    inConvert_[0]->Convert(inL, input_[0].get(), frames);
    const int m = inConvert_[1]->Convert(inR, input_[1].get(), frames);
    return Clamp(m, 0, bufferLength_ - 10);
}

// Adds the alternating offset that keeps denormals out of the recursive blocks, and in the
// same pass looks for samples that are not finite; those are silenced before they reach
// any line. False when there were any.
template <typename S>
bool CReverb<S>::GuardInput(int m) {
    S* inputL = input_[0].get();
    S* inputR = input_[1].get();
    constexpr S kLargest = std::numeric_limits<S>::max();
    S offset = S(1e-18);
    bool finite = true;
    for (int i = 0; i < m; ++i) {
        finite &= std::fabs(inputL[i]) <= kLargest;
        finite &= std::fabs(inputR[i]) <= kLargest;
        inputL[i] += offset;
        inputR[i] += offset;
        offset = -offset;
    }
    if (!finite) {
        for (int i = 0; i < m; ++i) {
            if (!(std::fabs(inputL[i]) <= kLargest)) inputL[i] = 0;
            if (!(std::fabs(inputR[i]) <= kLargest)) inputR[i] = 0;
        }
    }
    return finite;
}

// Pre-delay, modulation delay, early reflections and echo: input_ to early_ and late_.
template <typename S>
void CReverb<S>::RunEarlyPath(int m) {
    S* inputL = input_[0].get();
    S* inputR = input_[1].get();
    predelay_[0]->Process(inputL, inputL, m);
    predelay_[1]->Process(inputR, inputR, m);
    if (modulation_ > 0) modDelay_->Process(inputL, inputR, inputL, inputR, m);
    pattern_->Process(inputL, inputR, early_[0].get(), early_[1].get(), m);
    echoDelay_->Process(early_[0].get(), early_[1].get(), late_[0].get(), late_[1].get(), m);
}

// The comb input rings, written backwards, with the width mix and a little high-frequency
// emphasis.
template <typename S>
void CReverb<S>::FeedCombRings(int m) {
    const S a = (widthGain_ * S(0.5) + S(0.5)) * gin_;
    const S b = gin_ - a;
    const S* lateL = late_[0].get();
    const S* lateR = late_[1].get();
    S* ringL = ring_[0].get();
    S* ringR = ring_[1].get();
    int w = ringWrite_;
    S pv = previousV_, pt = previousT_;
    for (int i = 0; i < m; ++i) {
        const S l = lateL[i], r = lateR[i];
        const S v = a * l + b * r;
        const S t = b * l + a * r;
        ringL[w] = S(1.5) * v - S(0.5) * pv;
        ringR[w] = S(1.5) * t - S(0.5) * pt;
        pv = v;
        pt = t;
        if (--w < 0) w = ringLength_ - 1;
    }
    previousV_ = pv;
    previousT_ = pt;
    ringWrite_ = w;
}

// Comb bank and allpass chain into late_.
template <typename S>
void CReverb<S>::RunLateNetwork(int m) {
    S* lateL = late_[0].get();
    S* lateR = late_[1].get();
    std::fill_n(lateL, m, S(0));
    std::fill_n(lateR, m, S(0));
    CComb<S>::ProcessPairs(combList_, combPairs_, lateL, lateR, m);
    for (int k = 0; k < allpassPairs_; ++k) {
        allpasses_[2 * k]->Process(lateL, lateL, m);
        allpasses_[2 * k + 1]->Process(lateR, lateR, m);
    }
}

// Late and early parts at their levels, the wet gain, then the cut filters.
template <typename S>
void CReverb<S>::MixWet(int m, float wet) {
    S* lateL = late_[0].get();
    S* lateR = late_[1].get();
    const S* earlyL = early_[0].get();
    const S* earlyR = early_[1].get();
    const S gout = gout_, er = earlyLevel_, w = S(wet);
    for (int i = 0; i < m; ++i) {
        lateL[i] = (lateL[i] * gout + earlyL[i] * er) * w;
        lateR[i] = (lateR[i] * gout + earlyR[i] * er) * w;
    }
    if (hiCutOn_.load(std::memory_order_relaxed)) {
        lowPass_[0]->Process(lateL, lateL, m);
        lowPass_[1]->Process(lateR, lateR, m);
    }
    if (loCutOn_.load(std::memory_order_relaxed)) {
        highPass_[0]->Process(lateL, lateL, m);
        highPass_[1]->Process(lateR, lateR, m);
    }
}

// Once per block: non-finite state shows in the comb loops (a NaN or infinity there never
// leaves) and in the last wet samples, which pass every filter.
template <typename S>
bool CReverb<S>::WetIsFinite(int m) const {
    S probe = 0;
    if (m > 0) probe = late_[0][m - 1] + late_[1][m - 1];
    for (int i = 0; i < 2 * combPairs_; ++i) probe += combs_[i]->GetLoopState();
    return std::isfinite(probe);
}

// ---------------------------------------------------------------------------------------
// Configuration

// Frees every block buffer and detaches the combs from the rings, so that no length or
// pointer outlives the memory it describes.
template <typename S>
void CReverb<S>::FreeBuffers() {
    for (int c = 0; c < 2; ++c) {
        hostCopy_[c].reset();
        input_[c].reset();
        late_[c].reset();
        early_[c].reset();
        ring_[c].reset();
    }
    for (auto& comb : combs_)
        if (comb) comb->SetInputRing(nullptr, 0);
    ringLength_ = 0;
    bufferLength_ = 0;
    ringWrite_ = 0;
}

template <typename S>
void CReverb<S>::SetBlockSize(int frames) {
    CScopedLock guard(engineLock_);
    ApplyPending(true);
    blockSize_.store(0, std::memory_order_relaxed);
    // Without a usable size the buffers go at once: a ring length that no longer matched
    // the ring still allocated would let the next Reset write past its end.
    if (frames <= 0 || !constructed_) {
        FreeBuffers();
        return;
    }
    const double internalFrames = frames * double(internalRate_ / hostRate_);
    if (!(internalFrames < kMaxInternalFrames)) {
        FreeBuffers();  // a block this large (or a nonsense rate) cannot be served
        return;
    }
    const int m = TruncToInt(frames * (internalRate_ / hostRate_));
    try {
        FreeBuffers();
        // The combs read the ring up to their longest tap behind the sample being written,
        // and the whole block is written before they read: longest tap plus block must fit.
        ringLength_ = TruncToInt(0.6 * internalRate_);
        const int needed = MaxCombTap(internalRate_) + m + 17;
        if (needed > ringLength_ || m + 1 > ringLength_) ringLength_ = std::max(needed, m + 17);
        bufferLength_ = m + 11;
        for (int c = 0; c < 2; ++c) {
            input_[c].reset(new S[bufferLength_]());
            late_[c].reset(new S[bufferLength_]());
            early_[c].reset(new S[bufferLength_]());
            ring_[c].reset(new S[ringLength_]());
            hostCopy_[c].reset(new float[frames]());
        }
        ringWrite_ = ringLength_ - 1;
        for (int i = 0; i < kCombs; ++i) combs_[i]->SetInputRing(ring_[i & 1].get(), ringLength_);
        // The new rings start writing at their end: read each comb's tap from there, not
        // from the ring's start, whatever order the setters came in.
        AlignCombTaps();
        bool ok = pattern_->SetBlockSize(m + 1) && inConvert_[0]->SetBlockSize(frames, m + 1) &&
                  inConvert_[1]->SetBlockSize(frames, m + 1) && outConvert_[0]->SetBlockSize(m + 1, frames) &&
                  outConvert_[1]->SetBlockSize(m + 1, frames);
        outConvert_[1]->Arm();
        outConvert_[0]->Arm();
        inConvert_[1]->Arm();
        inConvert_[0]->Arm();
        if (ok) blockSize_.store(frames, std::memory_order_relaxed);
    } catch (const std::bad_alloc&) {
        // No block size: Process writes nothing until a later SetBlockSize succeeds.
        FreeBuffers();
    }
}

template <typename S>
void CReverb<S>::SetQuality(int quality) {
    // The quality is written only here, on the control side: an unchanged one is answered
    // without the engine lock, so a program push never makes processing pass a block through.
    if (!constructed_ || quality == quality_) return;  // blocks are missing: nothing to retarget
    CScopedLock guard(engineLock_);
    ApplyPending(true);  // settings made before the change apply before it
    const int remembered = blockSize_.load(std::memory_order_relaxed);
    blockSize_.store(0, std::memory_order_relaxed);
    quality_ = quality;
    internalRate_ = quality ? 44100.0f : 22050.0f;
    pattern_->SetSampleRate(internalRate_);
    for (int c = 0; c < 2; ++c) {
        lowPass_[c]->SetSampleRate(internalRate_);
        highPass_[c]->SetSampleRate(internalRate_);
    }
    modDelay_->SetSampleRate(internalRate_);
    echoDelay_->SetSampleRate(internalRate_);
    ApplyPredelay(predelayMs_);
    for (int c = 0; c < 2; ++c) {
        inConvert_[c]->SetTargetRate(internalRate_);
        outConvert_[c]->SetSourceRate(internalRate_);
    }
    // The crossover coefficients keep the values of the last SetBands.
    UpdateStages(kAllStages);
    SetBlockSize(remembered);
    Reset();
}

template <typename S>
void CReverb<S>::SetSampleRate(float hostRate) {
    if (!(hostRate > 0) || !Finite(hostRate) || !constructed_)
        return;  // keep the last usable host rate; an engine missing blocks has none to retarget
    CScopedLock guard(engineLock_);
    ApplyPending(true);
    hostRate_ = hostRate;
    for (int c = 0; c < 2; ++c) {
        inConvert_[c]->SetSourceRate(hostRate);
        outConvert_[c]->SetTargetRate(hostRate);
    }
    SetBlockSize(blockSize_.load(std::memory_order_relaxed));
    Reset();
    outConvert_[1]->Arm();
    outConvert_[0]->Arm();
    inConvert_[1]->Arm();
    inConvert_[0]->Arm();
}

template <typename S>
void CReverb<S>::Reset() {
    CScopedLock guard(engineLock_);
    ApplyPending(true);
    if (constructed_) ClearState();
}

template <typename S>
void CReverb<S>::ClearState() {
    for (int i = 0; i < 2 * combPairs_; ++i) combs_[i]->Reset();
    for (int i = 0; i < 2 * allpassPairs_; ++i) allpasses_[i]->Clear();
    for (int c = 0; c < 2; ++c) {
        lowPass_[c]->Reset();
        highPass_[c]->Reset();
        predelay_[c]->Clear();
    }
    pattern_->Reset();
    modDelay_->Clear();
    echoDelay_->Clear();
    for (int c = 0; c < 2; ++c) {
        inConvert_[c]->Reset();
        outConvert_[c]->Reset();
    }
    const int blockSize = blockSize_.load(std::memory_order_relaxed);
    for (int c = 0; c < 2; ++c) {
        if (input_[c]) std::fill_n(input_[c].get(), bufferLength_, S(0));
        if (late_[c]) std::fill_n(late_[c].get(), bufferLength_, S(0));
        if (early_[c]) std::fill_n(early_[c].get(), bufferLength_, S(0));
        if (ring_[c]) std::fill_n(ring_[c].get(), ringLength_, S(0));
        if (hostCopy_[c]) std::fill_n(hostCopy_[c].get(), blockSize, 0.0f);
    }
    previousV_ = previousT_ = 0;
    // The write positions stay; each comb reads at its tap distance from them again.
    AlignCombTaps();
}

template <typename S>
void CReverb<S>::AlignCombTaps() {
    for (auto& comb : combs_) comb->AlignInputTap(ringWrite_);
}

// ---------------------------------------------------------------------------------------
// Parameter settings. A setter only checks its arguments and leaves them in its pending
// slot; the change itself (clamp, store, rerun the stages that read the value) is applied at
// the start of the next block, on the audio thread, or earlier by any operation that needs
// the settled state. So Process never meets half-changed lengths, rings or positions, and
// automation never makes it pass a block through. Stages recompute from the stored values
// alone, so the last value of every setting gives the same settings as applying each call.

template <typename S>
bool CReverb<S>::Post(PendingSetting which, std::initializer_list<float> args) {
    if (!constructed_) return false;
    for (float a : args)
        if (!Finite(a)) return false;  // non-finite values never reach the stored state
    // A sequence lock without waiting: the version is odd while the arguments are written, so
    // a reader that meets an odd or changed version knows it read a mix and leaves the slot;
    // the mark set after the write brings it back. Setters are serialised by the caller.
    PendingSlot& slot = pending_[which];
    const unsigned version = slot.version.load(std::memory_order_relaxed);
    slot.version.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    int i = 0;
    for (float a : args) slot.args[i++].store(a, std::memory_order_relaxed);
    slot.version.store(version + 2, std::memory_order_release);
    pendingMask_.fetch_or(1u << which, std::memory_order_release);
    return true;
}

template <typename S>
void CReverb<S>::ApplyPending(bool wait) {
    if (pendingMask_.load(std::memory_order_acquire) == 0) return;
    float args[kPendingCount][5];
    // The audio thread never waits: a setter writing its slot right now leaves that setting
    // to the next block.
    const unsigned mask = TakePending(args, wait);
    unsigned stale = 0;
    for (int which = 0; which < kPendingCount; ++which) {
        if (!(mask & (1u << which))) continue;
        const float* a = args[which];
        switch (PendingSetting(which)) {
            case kPendingRevType:
                stale |= ApplyRevType(int(a[0]));
                break;
            case kPendingDecay:
                stale |= ApplyDecay(a[0]);
                break;
            case kPendingBands:
                stale |= ApplyBands(a[0], a[1], a[2], a[3], a[4]);
                break;
            case kPendingRoomSize:
                stale |= ApplyRoomSize(a[0]);
                break;
            case kPendingAttack:
                stale |= ApplyAttack(a[0]);
                break;
            case kPendingSpread:
                stale |= ApplySpread(a[0]);
                break;
            case kPendingDiffusion:
                stale |= ApplyDiffusion(a[0]);
                break;
            case kPendingDensity:
                stale |= ApplyDensity(a[0]);
                break;
            case kPendingEcho:
                stale |= ApplyEcho(a[0], a[1]);
                break;
            case kPendingPredelay:
                if (!Unchanged(kPendingPredelay, S(a[0]) == predelayMs_)) ApplyPredelay(S(a[0]));
                break;
            case kPendingRoomWidth:
                stale |= ApplyRoomWidth(S(a[0]));
                break;
            case kPendingModulation:
                stale |= ApplyModulation(a[0]);
                break;
            case kPendingCutFrequencies:
                stale |= ApplyCutFrequencies(a[0], a[1]);
                break;
            default:
                CHECKED(!"every pending setting has its case");
                break;
        }
    }
    // Every stage that a changed value feeds runs once, in stage order, from the stored
    // values alone: the result does not depend on how the settings arrived.
    if (stale) UpdateStages(stale);
}

template <typename S>
unsigned CReverb<S>::TakePending(float (&args)[kPendingCount][5], bool wait) {
    unsigned mask = pendingMask_.exchange(0, std::memory_order_acquire);
    for (unsigned bits = mask; bits != 0; bits &= bits - 1) {
        const int which = __builtin_ctz(bits);
        const PendingSlot& slot = pending_[which];
        for (;;) {
            const unsigned before = slot.version.load(std::memory_order_acquire);
            if ((before & 1u) == 0) {
                for (int i = 0; i < 5; ++i) args[which][i] = slot.args[i].load(std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_acquire);
                if (slot.version.load(std::memory_order_relaxed) == before) break;
            }
            // A setter is writing the slot; it marks the slot again when it is done.
            if (!wait) {
                mask &= ~(1u << which);
                break;
            }
            std::this_thread::yield();
        }
    }
    return mask;
}

template <typename S>
void CReverb<S>::Settle() {
    if (pendingMask_.load(std::memory_order_acquire) == 0) return;
    CScopedLock guard(engineLock_);
    ApplyPending(true);
}

template <typename S>
void CReverb<S>::SetDecay(float seconds) {
    if (Post(kPendingDecay, {seconds})) displayPattern_->SetDecay(DecayValue<S>(seconds));
}
template <typename S>
void CReverb<S>::SetBands(float f1, float f2, float hi, float mid, float lo) {
    Post(kPendingBands, {f1, f2, hi, mid, lo});
}
template <typename S>
void CReverb<S>::SetRoomSize(float position) {
    if (Post(kPendingRoomSize, {position})) displayPattern_->SetRoomSize(RoomSizeValue<S>(position));
}
template <typename S>
void CReverb<S>::SetAttack(float position) {
    Post(kPendingAttack, {position});
}
template <typename S>
void CReverb<S>::SetSpread(float position) {
    if (Post(kPendingSpread, {position})) displayPattern_->SetSpread(PatternSpread(UnitValue<S>(position)));
}
template <typename S>
void CReverb<S>::SetDiffusion(float position) {
    if (Post(kPendingDiffusion, {position})) displayDiffusion_ = UnitValue<S>(position);
}
template <typename S>
void CReverb<S>::SetDensity(float position) {
    Post(kPendingDensity, {position});
}
template <typename S>
void CReverb<S>::SetEcho(float intensity, float sizeMs) {
    Post(kPendingEcho, {intensity, sizeMs});
}
template <typename S>
void CReverb<S>::SetPredelay(float ms) {
    Post(kPendingPredelay, {ms});
}
template <typename S>
void CReverb<S>::SetRoomWidth(float position) {
    Post(kPendingRoomWidth, {position});
}
template <typename S>
void CReverb<S>::SetModulation(float fraction) {
    Post(kPendingModulation, {fraction});
}
template <typename S>
void CReverb<S>::SetCutFrequencies(float loCutHz, float hiCutHz) {
    if (!Post(kPendingCutFrequencies, {loCutHz, hiCutHz})) return;
    // The internal rate changes only in SetQuality, which applies pending settings first, so
    // this is the value that the audio side will hold.
    appliedLoCut_.store(float(LoCutValue<S>(loCutHz, internalRate_)), std::memory_order_relaxed);
    appliedHiCut_.store(float(HiCutValue<S>(hiCutHz)), std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetDryLevel(float gain) {
    if (Finite(gain)) dryLevel_.store(gain, std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetWetLevel(float gain) {
    if (Finite(gain)) wetLevel_.store(gain, std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetRevType(int type) {
    type = Clamp(type, 0, 9);
    // The switch itself (pattern, reset, all stages) happens at the start of a block, so
    // processing never waits for it.
    if (Post(kPendingRevType, {float(type)})) displayPattern_->SetType(type);
}

template <typename S>
unsigned CReverb<S>::ApplyRevType(int type) {
    if (type == revType_) return 0;
    pattern_->SetType(type);
    revType_ = type;
    ClearState();
    return kAllStages;
}

// True when the value equals the one in force and its setter was applied before: the first
// application of every setter runs in full, as the stored defaults never reached the blocks.
template <typename S>
bool CReverb<S>::Unchanged(PendingSetting which, bool equal) {
    const unsigned bit = 1u << which;
    const bool skip = equal && (appliedSettings_ & bit);
    appliedSettings_ |= bit;
    return skip;
}

template <typename S>
unsigned CReverb<S>::ApplyBands(float f1, float f2, float hi, float mid, float lo) {
    // A negative ratio would make its band grow instead of decay.
    const S hiRatio = std::max(S(hi), S(0));
    const S midRatio = std::max(S(mid), S(0));
    const S loRatio = std::max(S(lo), S(0));
    S c1 = S(f1), c2 = S(f2);
    if (c1 > c2) {
        const S c = (c1 + c2) / S(2);
        c1 = S(0.9) * c;
        c2 = S(1.1) * c;
    }
    const S top = S(0.48) * S(internalRate_);
    c1 = Clamp(c1, S(5), top);
    c2 = Clamp(c2, S(5), top);
    auto coefficient = [this](S f) {
        const double w = 2.0 * 3.14159265358979323846 * double(f) / double(internalRate_);
        return S((1.0 - std::fabs(std::sin(w))) / std::cos(w));
    };
    const S loMid = coefficient(c1), midHi = coefficient(c2);
    if (Unchanged(kPendingBands, hiRatio == hiRatio_ && midRatio == midRatio_ && loRatio == loRatio_ &&
                                     loMid == crossLoMid_ && midHi == crossMidHi_))
        return 0;
    hiRatio_ = hiRatio, midRatio_ = midRatio, loRatio_ = loRatio;
    crossLoMid_ = loMid, crossMidHi_ = midHi;
    return kDecayBands;
}

template <typename S>
unsigned CReverb<S>::ApplyDecay(float seconds) {
    const S decay = DecayValue<S>(seconds);
    if (Unchanged(kPendingDecay, decay == decay_)) return 0;
    decay_ = decay;
    pattern_->SetDecay(decay_);
    return kDecayBands;
}

template <typename S>
unsigned CReverb<S>::ApplyRoomSize(float position) {
    const S size = RoomSizeValue<S>(position);
    if (Unchanged(kPendingRoomSize, size == size_)) return 0;
    size_ = size;
    pattern_->SetRoomSize(size_);
    return kStructure | kCombLengths | kDecayBands | kCombInputs | kAllpassLengths | kModulationRates;
}

template <typename S>
unsigned CReverb<S>::ApplyAttack(float position) {
    const S attack = UnitValue<S>(position);
    if (Unchanged(kPendingAttack, attack == attack_)) return 0;
    attack_ = attack;
    pattern_->SetAttack(attack_);
    return kCombInputs;
}

template <typename S>
unsigned CReverb<S>::ApplySpread(float position) {
    const S spread = UnitValue<S>(position);
    if (Unchanged(kPendingSpread, spread == spread_)) return 0;
    spread_ = spread;
    pattern_->SetSpread(PatternSpread(spread_));
    return kCombInputs | kDecayBands;
}

template <typename S>
unsigned CReverb<S>::ApplyDiffusion(float position) {
    const S diffusion = UnitValue<S>(position);
    if (Unchanged(kPendingDiffusion, diffusion == diffusion_)) return 0;
    diffusion_ = diffusion;
    return kStructure | kCombInputs | kAllpassLengths;
}

template <typename S>
unsigned CReverb<S>::ApplyDensity(float position) {
    const S density = UnitValue<S>(position);
    if (Unchanged(kPendingDensity, density == density_)) return 0;
    density_ = density;
    pattern_->SetDensity(density_);
    return kStructure | kCombLengths | kDecayBands | kCombInputs | kAllpassLengths;
}

template <typename S>
unsigned CReverb<S>::ApplyEcho(float intensity, float sizeMs) {
    const S echo = UnitValue<S>(intensity);
    S size = Clamp(S(sizeMs), S(50), S(750));
    if (echo == 0) size = S(300);
    if (Unchanged(kPendingEcho, echo == echo_ && size == echoSize_)) return 0;
    echo_ = echo;
    echoSize_ = size;
    echoDelay_->SetDelays(S(0.9) * size, S(1.1) * size);  // equal distances change nothing
    return kDecayBands;
}

template <typename S>
void CReverb<S>::ApplyPredelay(S ms) {
    const int samples = TruncToInt(double(ms / S(1000) * S(internalRate_)));
    predelay_[0]->SetDelay(samples);
    predelay_[1]->SetDelay(samples);
    predelayMs_ = ms;
}

template <typename S>
unsigned CReverb<S>::ApplyRoomWidth(S width) {
    width = Clamp(width, S(0), S(1));
    S share, gain;
    if (modulation_ > S(0.2)) {
        share = width;
        gain = std::sqrt(width);
    } else if (width < S(0.5)) {
        share = 0;
        gain = std::sqrt(S(2) * width);
    } else {
        share = S(2) * width - S(1);
        gain = S(1);
    }
    if (Unchanged(kPendingRoomWidth, width == roomWidth_ && share == combShare_ && gain == widthGain_))
        return 0;
    roomWidth_ = width, combShare_ = share, widthGain_ = gain;
    pattern_->SetWidth(roomWidth_);
    return kCombLengths | kDecayBands | kCombInputs | kAllpassLengths;
}

template <typename S>
unsigned CReverb<S>::ApplyModulation(float fraction) {
    const S m = S(0.1) + S(0.9) * UnitValue<S>(fraction);
    if (Unchanged(kPendingModulation, m == modulation_)) return 0;
    if (modulation_ == 0 && m > 0) modDelay_->Clear();
    modulation_ = m;
    // The width's derived values depend on the modulation.
    return kModulationRates | ApplyRoomWidth(roomWidth_);
}

template <typename S>
unsigned CReverb<S>::ApplyCutFrequencies(float loCutHz, float hiCutHz) {
    const S hi = HiCutValue<S>(hiCutHz), lo = LoCutValue<S>(loCutHz, internalRate_);
    if (Unchanged(kPendingCutFrequencies, hi == hiCut_ && lo == loCut_)) return 0;
    hiCut_ = hi;
    loCut_ = lo;
    return kCutFilters;
}

template <typename S>
void CReverb<S>::GetCutFrequencies(float* loCutHz, float* hiCutHz) {
    if (!loCutHz || !hiCutHz) return;
    *loCutHz = appliedLoCut_.load(std::memory_order_relaxed);
    *hiCutHz = appliedHiCut_.load(std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetCutEnable(bool loCutOn, bool hiCutOn) {
    loCutOn_.store(loCutOn, std::memory_order_relaxed);
    hiCutOn_.store(hiCutOn, std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetDryOn(bool on) {
    dryOn_.store(on, std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::SetWetOn(bool on) {
    wetOn_.store(on, std::memory_order_relaxed);
}

template <typename S>
void CReverb<S>::GetEarlyReflections(EarlyReflectionList* list) {
    if (!list || !constructed_) return;
    // Read from the control side's copy: the live pattern belongs to the audio thread.
    list->count = Clamp(list->count, 0, EarlyReflectionList::kCapacity);
    displayPattern_->ExportTaps(list);
    const S level = EarlyReflectionLevel(displayDiffusion_);
    for (int i = 0; i < list->count; ++i)
        list->reflections[i].level = float(S(list->reflections[i].level) * level);
}

// ---------------------------------------------------------------------------------------
// Parameter stages

template <typename S>
void CReverb<S>::UpdateStages(unsigned stages) {
    if (stages & kStructure) UpdateStructure();
    if (stages & kCombLengths) UpdateCombLengths();
    if (stages & kDecayBands) UpdateDecayBands();
    if (stages & kCombInputs) UpdateCombInputs();
    if (stages & kAllpassLengths) UpdateAllpassLengths();
    if (stages & kAllpassGains) UpdateAllpassGains();
    if (stages & kCutFilters) UpdateCutFilters();
    if (stages & kModulationRates) UpdateModulationRates();
    UpdateGains();
}

// Structure: counts, base lengths, taper, early-reflection level.
template <typename S>
void CReverb<S>::UpdateStructure() {
    const RoomType& room = Room();
    combPairs_ = int(S(6) * size_) + int(S(room.combPairsAtFullDensity) * density_) + 4;
    allpassPairs_ = int(density_ * density_ * S(room.allpassPairsAtFullDensity));
    combPairs_ = Clamp(combPairs_, 1, kCombs / 2);
    allpassPairs_ = Clamp(allpassPairs_, 0, kAllpasses / 2);
    taper_ = S(room.taperStrength);
    combBase_ = S(room.combBaseSlope) * size_ + S(room.combBaseOffset);
    combRatio_ = S(room.combRatioSlope) * size_ + S(room.combRatioOffset);
    allpassBase_ = S(room.allpassBaseSlope) * size_ + S(room.allpassBaseOffset);
    earlyLevel_ = EarlyReflectionLevel(diffusion_);
}

// Comb lengths: geometric spacing from A to E with seeded jitter.
template <typename S>
void CReverb<S>::UpdateCombLengths() {
    const RoomType& room = Room();
    const int n = combPairs_;
    const S fs = S(internalRate_);
    const S B = combBase_, R = combRatio_;
    const S A = B * (S(1) + S(0.3) * R * (S(1) - density_));
    const S E = B * R;
    const S P = S(room.combSpacingBase);
    const S start = std::log(A) / std::log(P);
    const S step = (std::log(E) - std::log(A)) / (S(2 * n) * std::log(P));
    random_.Seed(34);
    S previous = A;
    const int k = int(S(n) * combShare_);
    int len[kCombs] = {};
    for (int i = 0; i < 2 * n; ++i) {
        const S target = std::pow(P, start + S(i) * step);
        const double u = random_.Unit();
        const S length = S(target + 2 * (target - previous) * (u - 0.5));
        previous = length;
        len[i] = TruncToInt(double(S(0.001) * length * fs));
        if (i >= 2 * k) {
            len[i + 1] = len[i];
            ++i;
        }
    }
    // Interleave the lengths over the pairs so that neighbouring pairs differ.
    const int t = n / 3;
    for (int p = 0; p < n; ++p) {
        int first, second;
        if (p < t) {
            first = len[6 * p], second = len[6 * p + 1];
        } else if (p < 2 * t) {
            const int q = p - t;
            first = len[6 * q + 3], second = len[6 * q + 2];
        } else if (p < 3 * t) {
            const int q = p - 2 * t;
            first = len[6 * q + 4], second = len[6 * q + 5];
        } else {
            first = len[2 * p + 1], second = len[2 * p];
        }
        combs_[2 * p]->SetLength(first);
        combs_[2 * p + 1]->SetLength(second);
    }
    for (int i = 2 * n; i < kCombs; ++i)
        if (!combs_[i]->IsCleared()) combs_[i]->Reset();
    const S v = S(0.9) * size_ + S(0.6);
    modDelay_->SetDelays(S(307) * v, S(229) * v);
}

// Decay: three-band loop filters of the combs, the echo and the modulation delay.
template <typename S>
void CReverb<S>::UpdateDecayBands() {
    const RoomType& room = Room();
    const S fs = S(internalRate_);
    const S ef = S(0.8) * std::sqrt(echo_) + S(0.04) + S(0.1) * spread_;
    const S ratios[3] = {hiRatio_, midRatio_, loRatio_};
    S time[3];
    for (int b = 0; b < 3; ++b) time[b] = decay_ * ratios[b] * (S(1) - S(0.9) * ef * ef);
    const S Bs = combBase_ / S(1000);
    const S Bn = Bs * fs;
    // The powers are double-precision functions; their arguments are formed in the engine's
    // own precision like every other formula here.
    auto loopGain = [Bs](S seconds) { return std::pow(10.0, double(S(-3) * Bs / seconds)); };
    const double perSample = double(S(1) / Bn);
    double g[3], p[3];
    for (int b = 0; b < 3; ++b) {
        g[b] = loopGain(time[b]);
        p[b] = std::pow(g[b], perSample);
    }
    // The lowest ratio the parameters allow kills its band outright.
    const S lowest = S(0.05f);
    auto atLowest = [lowest](S ratio, bool orBelow) { return orBelow ? ratio <= lowest : ratio == lowest; };
    constexpr bool kDouble = sizeof(S) == sizeof(double);
    if (atLowest(hiRatio_, kDouble)) p[0] = 0;
    if (atLowest(loRatio_, kDouble)) p[2] = 0;
    S loMid = crossLoMid_;
    if (time[0] < S(0.08) && time[1] < S(0.08) && time[2] < S(0.08)) {
        g[2] = loopGain(S(0.2));
        p[2] = std::pow(g[2], perSample);
        loMid = S(0.9981);
    }
    for (int i = 0; i < 2 * combPairs_; ++i) combs_[i]->SetDecayBands(loMid, crossMidHi_, p[0], p[1], p[2]);
    for (int b = 0; b < 3; ++b) bandGain_[b] = g[b];

    double ge[3], pe[3];
    for (int b = 0; b < 3; ++b) {
        const S te = ratios[b] * decay_ * std::sqrt(S(1.3) * ef);
        ge[b] = loopGain(te);
        pe[b] = std::pow(ge[b], perSample);
    }
    if (atLowest(hiRatio_, false)) pe[0] = 0;
    if (atLowest(loRatio_, false)) pe[2] = 0;
    echoDelay_->SetDecayBands(crossLoMid_, crossMidHi_, pe[0], pe[1], pe[2]);
    for (int b = 0; b < 3; ++b) bandGain_[b] = (bandGain_[b] + ge[b]) / 2;

    const double q = double(S(room.modulationLoopGain)) * loopGain(std::min(S(1.5), decay_ / S(2)));
    const double pm = std::pow(q, perSample);
    modDelay_->SetDecayBands(S(0.9), S(-0.9), pm, pm, pm);
}

// Comb inputs: tap distances, attack offsets and the taper of short combs.
template <typename S>
void CReverb<S>::UpdateCombInputs() {
    const int n = combPairs_;
    const S fs = S(internalRate_);
    for (int p = 0; p < n; ++p) {
        const int tap = TruncToInt(double(S(p * 20) / S(44.1) * fs / S(n) * spread_));
        combs_[2 * p]->SetInputTap(tap, ringWrite_);
        combs_[2 * p + 1]->SetInputTap(tap, ringWrite_);
    }
    const double l1 = std::log(double(S(1) - S(0.9) * attack_));
    const double inc = (std::log(double(S(1) + S(2) * attack_)) - l1) / n;
    const int taperLimit = TruncToInt(double(size_ * S(10) / S(44.1) * fs));
    for (int p = 0; p < n; ++p) {
        const S offset = (std::exp(S(l1 + p * inc)) - S(0.5)) * attack_;
        for (int c = 0; c < 2; ++c) {
            combs_[2 * p + c]->SetInputOffset(offset);
            combs_[2 * p + c]->SetInputTaper(taper_, taperLimit);
        }
    }
}

// Allpass lengths with seeded jitter and shuffle.
template <typename S>
void CReverb<S>::UpdateAllpassLengths() {
    const int a = allpassPairs_;
    const S fs = S(internalRate_);
    const S AB = allpassBase_;
    const S step = a > 0 ? (S(1.2) * AB - AB) / S(a) : S(0);
    random_.Seed(34);
    int len[kAllpasses / 2] = {};
    S current = AB;
    for (int k = 0; k < a; ++k) {
        len[k] = TruncToInt(double(S(0.001) * current * fs));
        const double u = random_.Unit();
        current = S(current + step + 0.27 * u - 0.135);
    }
    for (int k = 0; k < a; ++k) {
        const int j = std::min(int(random_.Unit() * a), a - 1);
        std::swap(len[k], len[j]);
    }
    for (int k = 0; k < a; ++k) {
        allpasses_[2 * k]->SetDelay(len[k]);
        int extra = 0;
        if (roomWidth_ > S(0.9)) extra = int(random_.Unit() * 100);
        allpasses_[2 * k + 1]->SetDelay(len[k] + extra);
    }
    for (int i = 2 * a; i < kAllpasses; ++i)
        if (!allpasses_[i]->IsCleared()) allpasses_[i]->Clear();
}

template <typename S>
void CReverb<S>::UpdateAllpassGains() {
    for (auto& ap : allpasses_) ap->SetGain(S(-0.5));
}

template <typename S>
void CReverb<S>::UpdateCutFilters() {
    for (int c = 0; c < 2; ++c) {
        lowPass_[c]->SetLowPass(hiCut_, S(2.5));
        highPass_[c]->SetHighPass(loCut_, S(2.5));
    }
}

template <typename S>
void CReverb<S>::UpdateModulationRates() {
    const S m = modulation_;
    S depth, rate;
    if (m == 0) {
        depth = rate = 0;
    } else if (m <= S(0.6)) {
        depth = S(2) * m;
        rate = S(1);
    } else {
        depth = S(1.2);
        rate = S(1) + S(0.4) * (m - S(0.6));
    }
    modDelay_->SetRates(S(0.19) * rate, S(0.23) * rate);
    modDelay_->SetDepths(S(0.18) * depth, S(0.21) * depth);
    echoDelay_->SetRates(S(0.45) * rate, S(0.35) * rate);
    echoDelay_->SetDepths(S(0.13) * depth, S(0.18) * depth);
}

template <typename S>
void CReverb<S>::UpdateGains() {
    const double sumSquares =
        bandGain_[0] * bandGain_[0] + bandGain_[1] * bandGain_[1] + bandGain_[2] * bandGain_[2];
    const double gout =
        std::sqrt((1.0 + std::exp(double(S(1.38629) - S(1.3375) * decay_))) / (0.5 * std::sqrt(sumSquares)));
    gout_ = S(gout);
    gin_ = S(3.5) * (S(0.3) * diffusion_ + S(0.7)) / S(10 + combPairs_) * (S(0.5) + S(0.5) * size_) *
           (S(1) + S(1.2) * taper_) * (S(0.4) + S(0.2) * spread_ + S(0.8) * (spread_ + S(0.2)) * echo_) *
           (S(1) - S(0.2) * attack_ * attack_) * gout_;
}

template class CReverb<float>;
template class CReverb<double>;
