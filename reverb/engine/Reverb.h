#pragma once

#include "reverb/engine/Allpass.h"
#include "reverb/engine/BiQuad.h"
#include "reverb/engine/Comb.h"
#include "reverb/engine/Delay.h"
#include "reverb/engine/Pattern.h"
#include "reverb/engine/ReverbBase.h"
#include "reverb/engine/ReverbRandom.h"
#include "reverb/engine/RoomTypes.h"
#include "reverb/engine/SampleRateConvert.h"
#include "reverb/engine/StereoModDelay.h"

#include <atomic>
#include <initializer_list>
#include <memory>

// The reverb engine in one design for both precisions: CReverb_32 computes in float,
// CReverb_64 keeps its buffers, states, coefficients and parameters in double while its
// audio input and output stay float. The signal runs at a fixed internal rate (44100 Hz,
// or 22050 Hz with Quality off): input converters, pre-delay, optional modulation delay,
// early-reflection pattern, echo, a backward-written input ring feeding the comb bank,
// allpass chain, mix, cut filters, output converters, then the dry path at the host rate.
// Parameter setters hand their values over through one pending slot each; Process applies
// them when its block starts (see ReverbBase.h for which operations take the engine lock).
template <typename S>
class CReverb final : public CReverbBase {
public:
    static constexpr int kCombs = 80;
    static constexpr int kAllpasses = 80;
    static constexpr int kCombCapacity = 15000;
    static constexpr int kPredelayCapacity = 50000;

    CReverb();
    ~CReverb() override;

    void Process(float** inputs, float** outputs, int frames, bool replacing) override;
    void SetDecay(float seconds) override;
    void SetDryLevel(float gain) override;
    void SetWetLevel(float gain) override;
    void SetRevType(int type) override;
    void SetBands(float crossLoMidHz, float crossMidHiHz, float hiRatio, float midRatio,
                  float loRatio) override;
    void SetRoomSize(float position) override;
    void SetAttack(float position) override;
    void SetSpread(float position) override;
    void SetDiffusion(float position) override;
    void SetDensity(float position) override;
    void SetEcho(float intensity, float sizeMs) override;
    void SetPredelay(float ms) override;
    void SetRoomWidth(float position) override;
    void SetModulation(float fraction) override;
    void SetCutFrequencies(float loCutHz, float hiCutHz) override;
    void GetCutFrequencies(float* loCutHz, float* hiCutHz) override;
    void SetCutEnable(bool loCutOn, bool hiCutOn) override;
    void SetQuality(int quality) override;
    void SetDryOn(bool on) override;
    void SetWetOn(bool on) override;
    void SetSampleRate(float hostRate) override;
    void SetBlockSize(int maxFrames) override;
    float GetSampleRate() override { return hostRate_; }
    int GetBlockSize() override { return blockSize_.load(std::memory_order_relaxed); }
    int GetQuality() override { return quality_; }
    void Reset() override;
    int Is64Bit() override { return sizeof(S) == sizeof(double) ? 1 : 0; }
    void GetEarlyReflections(EarlyReflectionList* list) override;
    bool IsConstructed() override { return constructed_; }
    void Reserved(int) override {}

    // Applies every pending setting now (it takes the engine lock when there is any).
    void Settle();

    // Inspection, for tests and tools; each settles first. Call only while no other thread
    // uses the engine.
    int CombPairCount() { return Settle(), combPairs_; }
    int AllpassPairCount() { return Settle(), allpassPairs_; }
    const CComb<S>& Comb(int i) { return Settle(), *combs_[i]; }
    const CAllpass<S>& Allpass(int i) { return Settle(), *allpasses_[i]; }
    const CPattern<S>& Pattern() { return Settle(), *pattern_; }
    CStereoModDelay<S>& ModulationDelay() { return Settle(), *modDelay_; }
    CStereoModDelay<S>& EchoDelay() { return Settle(), *echoDelay_; }
    const CDelay<S>& Predelay(int channel) { return Settle(), *predelay_[channel]; }
    int RingLength() const { return ringLength_; }
    int BufferLength() const { return bufferLength_; }
    float InternalRate() const { return internalRate_; }
    S InputGain() { return Settle(), gin_; }
    S LateGain() { return Settle(), gout_; }
    S EarlyLevel() { return Settle(), earlyLevel_; }
    S StoredModulation() { return Settle(), modulation_; }
    S StoredEchoSize() { return Settle(), echoSize_; }
    S WidthGain() { return Settle(), widthGain_; }
    S CombShare() { return Settle(), combShare_; }
    S CrossoverCoefficient(int which) { return Settle(), which ? crossMidHi_ : crossLoMid_; }
    int RevType() { return Settle(), revType_; }
    // The engine lock, so that tests can hold it the way a running reconfiguration does.
    CCriticalSection& EngineLockForTesting() { return engineLock_; }

private:
    // Setter hand-over slots, applied in this order at the start of a block.
    enum PendingSetting {
        kPendingRevType,
        kPendingDecay,
        kPendingBands,
        kPendingRoomSize,
        kPendingAttack,
        kPendingSpread,
        kPendingDiffusion,
        kPendingDensity,
        kPendingEcho,
        kPendingPredelay,
        kPendingRoomWidth,
        kPendingModulation,
        kPendingCutFrequencies,
        kPendingCount
    };
    // The parameter stages, as bits of the set of stages a change makes stale.
    enum Stage : unsigned {
        kStructure = 1u << 0,       // pair counts, base lengths, taper, early level
        kCombLengths = 1u << 1,     // comb lengths, unused combs, modulation delay lengths
        kDecayBands = 1u << 2,      // loop filters of combs, echo and modulation delay
        kCombInputs = 1u << 3,      // comb taps, input offsets and taper
        kAllpassLengths = 1u << 4,  // allpass lengths, unused allpasses
        kAllpassGains = 1u << 5,
        kCutFilters = 1u << 6,
        kModulationRates = 1u << 7,  // LFO rates and depths of both modulated delays
        kAllStages = 0xFFu
    };

    // False when the values were refused (not constructed, or a value is not finite).
    bool Post(PendingSetting which, std::initializer_list<float> args);
    // Applies the pending settings; called with the engine lock held. Without wait a
    // setting whose setter is writing its slot at this moment is left for the next block.
    void ApplyPending(bool wait);
    // Copies the marked slots into args and answers which; without wait it leaves out a slot
    // being written, with wait it yields until the setter is done.
    unsigned TakePending(float (&args)[kPendingCount][5], bool wait);
    // Each stores its clamped value and answers the stages that value makes stale; a value
    // equal to the stored one changes nothing and answers none.
    bool Unchanged(PendingSetting which, bool equal);
    unsigned ApplyRevType(int type);
    unsigned ApplyDecay(float seconds);
    unsigned ApplyBands(float f1, float f2, float hi, float mid, float lo);
    unsigned ApplyRoomSize(float position);
    unsigned ApplyAttack(float position);
    unsigned ApplySpread(float position);
    unsigned ApplyDiffusion(float position);
    unsigned ApplyDensity(float position);
    unsigned ApplyEcho(float intensity, float sizeMs);
    unsigned ApplyModulation(float fraction);
    unsigned ApplyCutFrequencies(float loCutHz, float hiCutHz);
    unsigned ApplyRoomWidth(S width);
    void ApplyPredelay(S ms);

    // Reruns the given stages in order, then the two gains.
    void UpdateStages(unsigned stages);
    void UpdateStructure();
    void UpdateCombLengths();
    void UpdateDecayBands();
    void UpdateCombInputs();
    void UpdateAllpassLengths();
    void UpdateAllpassGains();
    void UpdateCutFilters();
    void UpdateModulationRates();
    void UpdateGains();

    // Silences every line, filter and buffer and puts every comb's read position back at its
    // tap distance from the ring's write position, so that what follows depends on the
    // settings alone, not on the order they came in. No lock, no pending settings.
    void ClearState();
    void AlignCombTaps();
    void FreeBuffers();

    // One piece of at most the block size; the steps of Process.
    void ProcessPiece(const float* in0, const float* in1, float* out0, float* out1, int frames,
                      bool replacing, float dry, float wet);
    int ConvertInput(const float* inL, const float* inR, int frames);
    bool GuardInput(int m);  // false when the block carried non-finite samples
    void RunEarlyPath(int m);
    void FeedCombRings(int m);
    void RunLateNetwork(int m);
    void MixWet(int m, float wet);
    bool WetIsFinite(int m) const;

    const RoomType& Room() const { return kRoomTypes[revType_]; }

    // Blocks.
    std::unique_ptr<CComb<S>> combs_[kCombs];
    CComb<S>* combList_[kCombs] = {};
    std::unique_ptr<CAllpass<S>> allpasses_[kAllpasses];
    std::unique_ptr<CDelay<S>> predelay_[2];
    std::unique_ptr<CPattern<S>> pattern_;
    std::unique_ptr<CBiQuad<S>> lowPass_[2], highPass_[2];
    std::unique_ptr<CStereoModDelay<S>> modDelay_, echoDelay_;
    std::unique_ptr<CSampleRateConvert<S>> inConvert_[2], outConvert_[2];

    // Buffers, sized by SetBlockSize.
    std::unique_ptr<float[]> hostCopy_[2];
    std::unique_ptr<S[]> input_[2], late_[2], early_[2], ring_[2];
    int ringWrite_ = 0;  // next ring element to write (both rings move together)
    int ringLength_ = 0;
    int bufferLength_ = 0;

    // Stored and derived values.
    int combPairs_ = 20;
    S combBase_ = S(22.67), combRatio_ = S(2.0);
    int allpassPairs_ = 10;
    S allpassBase_ = S(2.267);
    S hiRatio_ = S(0.8), midRatio_ = S(1.0), loRatio_ = S(1.0);
    double bandGain_[3] = {0.8, 1.0, 1.0};  // hi, mid, lo
    S crossLoMid_ = S(-0.7), crossMidHi_ = S(0.6);
    S taper_ = 0;
    S decay_ = S(2.0);
    S diffusion_ = S(0.8), density_ = S(0.5);
    S widthGain_ = S(0.8), combShare_ = S(1.0), roomWidth_ = S(0.8);
    S modulation_ = 0;
    S size_ = S(0.3);
    S predelayMs_ = 0;
    S echo_ = 0, echoSize_ = S(250);
    int revType_ = 0;
    int quality_ = -1;
    S attack_ = 0, spread_ = 0;
    std::atomic<int> blockSize_{0};
    float internalRate_ = 44100.0f, hostRate_ = 44100.0f;
    std::atomic<float> wetLevel_{1.0f}, dryLevel_{0.0f};
    std::atomic<bool> dryOn_{true}, wetOn_{true};
    S earlyLevel_ = 0;
    S gin_ = S(1), gout_ = S(1);
    S loCut_ = S(20), hiCut_ = S(10000);
    // What the editor reads, kept by the control side as each setter arrives: the cut
    // frequencies after clamping, a pattern that follows the setters which shape the
    // exported taps, and the diffusion behind the early level. So the readers never wait for
    // the next block and never take the engine lock, which would make Process pass a block
    // through. Only the control side (which the shell serialises) touches them.
    std::atomic<float> appliedLoCut_{20.0f}, appliedHiCut_{10000.0f};
    std::unique_ptr<CPattern<S>> displayPattern_;
    S displayDiffusion_ = S(0.8);
    std::atomic<bool> loCutOn_{false}, hiCutOn_{false};
    bool constructed_ = false;
    S previousV_ = 0, previousT_ = 0;
    ReverbRandom random_;

    // Settings waiting for the next block: one slot of arguments per setter, each with a
    // version that is odd while its setter writes, and one mark per slot.
    struct PendingSlot {
        std::atomic<unsigned> version{0};
        std::atomic<float> args[5] = {};
    };
    PendingSlot pending_[kPendingCount];
    std::atomic<unsigned> pendingMask_{0};
    unsigned appliedSettings_ = 0;  // the settings applied at least once
};

using CReverb_32 = CReverb<float>;
using CReverb_64 = CReverb<double>;
