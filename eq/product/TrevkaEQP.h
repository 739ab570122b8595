// The equalizer's signal path: per channel a cascade of ten double-precision biquad sections with
// single-precision audio between them, then a soft saturator with a clip meter.
//
// Threads: Update (and SetSampleRate) run on whichever thread changes a parameter, one at a time
// (the algorithm serialises them); the processing calls run on the audio thread. Update publishes
// each section's coefficients and active flag through a per-section sequence counter; the audio
// thread takes every consistent new section at the start of its next block and never waits. The
// filter state belongs to the audio thread alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "eq/product/TrevkaEQDesigns.h"
#include "eq/product/TrevkaEQPSettings.h"
#include "platform/os/atomic_peak.h"

namespace GenericPluginFramework {

// One section: coefficients, then the previous two inputs and outputs.
struct BiquadSection {
    double b0, b1, b2, c1, c2;
    double x1, x2, y1, y2;
};

void StoreSectionCoefficients(BiquadSection& section, const BiquadCoefficients& c);

// Update indexes 0-99 name one item of one section of one channel: 50 * channel + 5 * section + item.
enum TrevkaEQSectionItem : int32_t {
    kSectionGain = 0,
    kSectionFrequency = 1,
    kSectionWidth = 2,
    kSectionType = 3,
    kSectionActive = 4,
    kSectionItems = 5,
};
constexpr int32_t kUpdateChannelStride = 10 * kSectionItems;  // ten sections a channel
constexpr int32_t kSectionUpdateCount = 2 * kUpdateChannelStride;

constexpr int32_t SectionUpdate(int32_t channel, int32_t section, int32_t item) {
    return kUpdateChannelStride * channel + kSectionItems * section + item;
}

// Update indexes beyond the per-section ones.
enum : int32_t {
    kUpdateAll = -1,
    kUpdateSoftSat = 101,
    kUpdateJoystick = 102,
    kUpdateLoudness = 103,
    kUpdateTreble = 104,
};

class TrevkaEQP {
public:
    TrevkaEQP(int32_t sampleRate, int32_t inputs, int32_t outputs, int32_t sectionCount);
    virtual ~TrevkaEQP();
    TrevkaEQP(const TrevkaEQP&) = delete;
    TrevkaEQP& operator=(const TrevkaEQP&) = delete;

    // Takes the section memory (zero-filled). 0, or CommonCode::AttachFailed when memory cannot be had.
    int32_t Allocate();
    int32_t SetSampleRate(int32_t sampleRate, int32_t inputs, int32_t outputs);
    // Recomputes what `index` names; 1 when the index is known, else 0.
    int32_t Update(int32_t index, const TrevkaEQPSettings& settings);

    virtual void ProcessMono(float* buffer, float* out, int32_t frames);
    virtual void ProcessMonoToStereo(float* buffer, float* outLeft, float* outRight, int32_t frames);
    virtual void ProcessStereo(float* left, float* right, float* outLeft, float* outRight, int32_t frames);
    virtual void ProcessChannel(float* buffer, int32_t frames, int32_t channel);
    virtual void SoftSaturate(float* buffer, int32_t frames);

    float ReadAndResetClip() { return platform::os::TakePeak(clipAmount_); }

    int32_t SampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    double SamplePeriod() const { return samplePeriod_.load(std::memory_order_relaxed); }
    int32_t SectionCount() const { return sectionCount_; }
    bool SoftSaturation() const { return softSat_.load(std::memory_order_relaxed) != 0; }
    // The latest published coefficients and active flag of a section.
    BiquadCoefficients Coefficients(int32_t channel, int32_t section) const;
    bool IsActive(int32_t channel, int32_t section) const;
    // The audio thread's copy of a section (coefficients as of the last block, and its state).
    const BiquadSection& Section(int32_t channel, int32_t section) const;

private:
    struct Published;
    struct Live;

    void BandPath(int32_t channel, int32_t section, const TrevkaEQPSettings& settings);
    void FixedPath(const TrevkaEQPSettings& settings);
    void Publish(int32_t channel, int32_t section, const BiquadCoefficients& c, int32_t active);
    void PublishActive(int32_t channel, int32_t section, int32_t active);
    void TakePublished(int32_t channel);
    void FinishBlock(int32_t channel);
    void RaiseClip(float amount) { platform::os::RaisePeak(clipAmount_, amount); }

    std::atomic<int32_t> sampleRate_;
    std::atomic<double> samplePeriod_;
    int32_t inputs_;
    int32_t outputs_;
    std::atomic<float> lowerKnee_{0.5f};
    std::atomic<float> upperKnee_{1.5f};
    std::unique_ptr<Published[]> published_;  // [channel * sectionCount + section]
    std::unique_ptr<Live[]> live_;            // [channel], audio thread only
    std::atomic<float> clipAmount_{0.0f};
    int32_t sectionCount_;
    std::atomic<int32_t> softSat_{0};
};

// The saturator of one sample, and the arithmetic the block kernels must repeat bit for bit.
float TrevkaEQSaturate(float x, float lowerKnee, float upperKnee, float* removed);

}  // namespace GenericPluginFramework
