/*
 * Filters one or two channels through a cascade of biquad sections and then an optional soft
 * saturator. Update turns settings into coefficients and publishes them per channel and section;
 * the Process methods pick up the new values at the start of a block, run the kernels, tidy the
 * filter state and saturate. The two sides share the published slots and a few atomics, so neither
 * waits for the other. Allocate has to succeed first: without its memory, publishing does nothing
 * and blocks pass unfiltered.
 */
#include "eq/product/TrevkaEQP.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "eq/common/CommonResult.h"
#include "eq/product/TrevkaEQKernels.h"

namespace GenericPluginFramework {

namespace {

constexpr int32_t kMaxSections = kTrevkaEQSectionCount;
// Missing section memory has always been reported with the attach-failure code.
constexpr int32_t kNoMemory = CommonCode::AttachFailed;
constexpr float kFlushBelow = 1e-15f;

bool Overlap(const float* a, const float* b, int32_t frames) {
    // Buffers that merely touch do not overlap: starts of 0 and 64 with 64 frames give 64 < 64,
    // which is false.
    return a < b + frames && b < a + frames;
}

void CopyIfDifferent(const float* from, float* to, int32_t frames) {
    // memmove allows partly overlapping buffers, and the frames test keeps a negative count from
    // becoming a huge size.
    if (from != to && frames > 0) std::memmove(to, from, sizeof(float) * static_cast<size_t>(frames));
}

}  // namespace

void StoreSectionCoefficients(BiquadSection& section, const BiquadCoefficients& c) {
    // The history x1, x2, y1 and y2 is left alone, so a coefficient change carries on from the
    // running signal instead of restarting the filter.
    section.b0 = c.b0, section.b1 = c.b1, section.b2 = c.b2, section.c1 = c.c1, section.c2 = c.c2;
}

// What Update publishes for one section. A writer makes the sequence odd, stores, makes it even
// again; the audio thread takes the values only when it reads the same even sequence around them.
struct TrevkaEQP::Published {
    // Starts equal to the zeroed Live::seen, so a slot that has not been published is not picked
    // up.
    std::atomic<uint32_t> sequence{0};
    std::atomic<double> b0{0.0}, b1{0.0}, b2{0.0}, c1{0.0}, c2{0.0};
    std::atomic<int32_t> active{0};
};

// The audio thread's sections of one channel.
struct TrevkaEQP::Live {
    BiquadSection section[kMaxSections];
    int32_t active[kMaxSections];
    // The sequence number last taken for each section; an equal number means nothing new to copy.
    uint32_t seen[kMaxSections];
};

TrevkaEQP::TrevkaEQP(int32_t sampleRate, int32_t inputs, int32_t outputs, int32_t sectionCount)
    : sampleRate_(sampleRate),
      samplePeriod_(1.0 / sampleRate),
      inputs_(inputs),
      outputs_(outputs),
      sectionCount_(std::clamp(sectionCount, 0, kMaxSections)) {}

TrevkaEQP::~TrevkaEQP() = default;

int32_t TrevkaEQP::Allocate() {
    // Old memory goes first and members are set only once both allocations succeed, so a failure
    // leaves both null. Since the audio side uses these arrays without a lock, this must not
    // overlap a Process call.
    published_.reset();
    live_.reset();
    std::unique_ptr<Published[]> published(new (std::nothrow) Published[2 * kMaxSections]);
    std::unique_ptr<Live[]> live(new (std::nothrow) Live[2]);
    if (!published || !live) return kNoMemory;
    // Clears the filter history, marks each section inactive and sets seen to 0 to match the fresh
    // slots.
    std::memset(static_cast<void*>(live.get()), 0, sizeof(Live) * 2);
    published_ = std::move(published);
    live_ = std::move(live);
    return 0;
}

int32_t TrevkaEQP::SetSampleRate(int32_t sampleRate, int32_t inputs, int32_t outputs) {
    sampleRate_.store(sampleRate, std::memory_order_relaxed);
    // Published coefficients still belong to the old rate after this; they follow once Update
    // redesigns them, for example with kUpdateAll.
    samplePeriod_.store(1.0 / sampleRate, std::memory_order_relaxed);
    inputs_ = inputs;
    outputs_ = outputs;
    return 0;
}

void TrevkaEQP::Publish(int32_t channel, int32_t section, const BiquadCoefficients& c, int32_t active) {
    if (!published_) return;
    Published& p = published_[channel * kMaxSections + section];
    // The sequence goes from 4 to 5 and then 6, for example. It is a plain load and store, not an
    // atomic increment, so calls for the same slot must come from one writer at a time.
    const uint32_t s = p.sequence.load(std::memory_order_relaxed);
    p.sequence.store(s + 1, std::memory_order_relaxed);
    // Keeps the new values from becoming visible ahead of the odd sequence, which would let a
    // reader accept a mixture of old and new.
    std::atomic_thread_fence(std::memory_order_release);
    p.b0.store(c.b0, std::memory_order_relaxed);
    p.b1.store(c.b1, std::memory_order_relaxed);
    p.b2.store(c.b2, std::memory_order_relaxed);
    p.c1.store(c.c1, std::memory_order_relaxed);
    p.c2.store(c.c2, std::memory_order_relaxed);
    p.active.store(active, std::memory_order_relaxed);
    p.sequence.store(s + 2, std::memory_order_release);
}

void TrevkaEQP::PublishActive(int32_t channel, int32_t section, int32_t active) {
    // Republishing the same coefficients advances the sequence, which is what makes the audio
    // thread notice the changed flag.
    Publish(channel, section, Coefficients(channel, section), active);
}

BiquadCoefficients TrevkaEQP::Coefficients(int32_t channel, int32_t section) const {
    if (!published_) return {};
    const Published& p = published_[channel * kMaxSections + section];
    // Read without checking the sequence, so this suits the publishing side; during a concurrent
    // Publish the five values could come from two designs.
    return {p.b0.load(std::memory_order_relaxed), p.b1.load(std::memory_order_relaxed),
            p.b2.load(std::memory_order_relaxed), p.c1.load(std::memory_order_relaxed),
            p.c2.load(std::memory_order_relaxed)};
}

bool TrevkaEQP::IsActive(int32_t channel, int32_t section) const {
    return published_ &&
           published_[channel * kMaxSections + section].active.load(std::memory_order_relaxed) != 0;
}

const BiquadSection& TrevkaEQP::Section(int32_t channel, int32_t section) const {
    // Refers into the audio thread's own memory and needs a successful Allocate beforehand.
    return live_[channel].section[section];
}

void TrevkaEQP::BandPath(int32_t channel, int32_t section, const TrevkaEQPSettings& settings) {
    const TrevkaEQPSection& from = settings.section[channel][section];
    const int32_t type = settings.type[channel][section];
    int32_t active = settings.active[channel][section];
    BandDesignInput in{from.frequency, from.width, from.gain};
    // The limit is formed on integers, as (rate - 100) / 2 truncated.
    const float highest = static_cast<float>((SampleRate() - 100) / 2);
    if (in.frequency > highest) in.frequency = highest;
    // A peak or shelf at 0 dB is flat, so it is switched off and costs nothing in the cascade; a
    // notch ignores gain and stays on.
    if (in.gain == 0.0f && type != kTypeNotch) active = 0;
    BiquadCoefficients c{1.0, 0.0, 0.0, 0.0, 0.0};
    if (active) {
        const double T = SamplePeriod();
        DesignSection(type, c, in, T, 1.0);
    }
    Publish(channel, section, c, active);
}

void TrevkaEQP::FixedPath(const TrevkaEQPSettings& settings) {
    // The code below uses sections 7 to 9 by number, so it needs the full set of sections.
    if (sectionCount_ < kMaxSections) return;
    const double T = SamplePeriod();
    // Both channels get designs made from the left channel's frequencies and widths; loudness sets
    // the gain of sections 7 and 8, treble that of section 9.
    const TrevkaEQPSection* left = settings.section[0];
    BiquadCoefficients c7, c8, c9;
    DesignLowShelf(c7, {left[7].frequency, left[7].width, settings.loudness}, T, 1.0);
    DesignHighShelf(c8, {left[8].frequency, left[8].width, settings.loudness}, T, 1.0);
    DesignHighShelf(c9, {left[9].frequency, left[9].width, settings.treble}, T, 1.0);
    for (int32_t channel = 0; channel < 2; ++channel) {
        // The active flag is passed back as it stands, because the joystick update decides it and
        // not this path.
        Publish(channel, 7, c7, IsActive(channel, 7));
        Publish(channel, 8, c8, IsActive(channel, 8));
        Publish(channel, 9, c9, IsActive(channel, 9));
    }
}

int32_t TrevkaEQP::Update(int32_t index, const TrevkaEQPSettings& settings) {
    if (index >= 0 && index < kSectionUpdateCount) {
        // The index holds the channel in steps of kUpdateChannelStride and the section in steps of
        // kSectionItems, so each item of a section redesigns the whole section.
        const int32_t channel = index / kUpdateChannelStride;
        const int32_t section = (index % kUpdateChannelStride) / kSectionItems;
        // An index for a section beyond the configured count still counts as handled and answers
        // 1.
        if (section < sectionCount_) BandPath(channel, section, settings);
        return 1;
    }
    switch (index) {
        case kUpdateSoftSat:
            lowerKnee_.store(0.5f, std::memory_order_relaxed);
            upperKnee_.store(1.5f, std::memory_order_relaxed);
            softSat_.store(settings.softSat, std::memory_order_relaxed);
            return 1;
        case kUpdateJoystick:
            for (int32_t channel = 0; channel < 2; ++channel)
                for (int32_t s = 7; s < sectionCount_; ++s) PublishActive(channel, s, settings.joystick);
            return 1;
        case kUpdateLoudness:
        case kUpdateTreble:
            FixedPath(settings);
            return 1;
        case kUpdateAll:
            // The bands come first because BandPath also writes sections 7 and up; the joystick
            // then replaces their active flags and FixedPath their coefficients. Running the bands
            // last would undo both.
            for (int32_t s = 0; s < sectionCount_; ++s) {
                BandPath(0, s, settings);
                BandPath(1, s, settings);
            }
            Update(kUpdateSoftSat, settings);
            Update(kUpdateJoystick, settings);
            FixedPath(settings);
            return 1;
        default:
            return 0;
    }
}

void TrevkaEQP::TakePublished(int32_t channel) {
    Live& live = live_[channel];
    for (int32_t s = 0; s < sectionCount_; ++s) {
        const Published& p = published_[channel * kMaxSections + s];
        const uint32_t before = p.sequence.load(std::memory_order_acquire);
        // An odd number means a write is in progress. As seen is not advanced, the section is
        // tried again at the next block.
        if (before == live.seen[s] || (before & 1u) != 0) continue;
        const BiquadCoefficients c{p.b0.load(std::memory_order_relaxed), p.b1.load(std::memory_order_relaxed),
                                   p.b2.load(std::memory_order_relaxed), p.c1.load(std::memory_order_relaxed),
                                   p.c2.load(std::memory_order_relaxed)};
        const int32_t active = p.active.load(std::memory_order_relaxed);
        // Keeps the value loads above from moving past the second sequence check, which would make
        // that check meaningless.
        std::atomic_thread_fence(std::memory_order_acquire);
        // A writer got in between: keep the previous section for this block.
        if (p.sequence.load(std::memory_order_relaxed) != before) continue;
        StoreSectionCoefficients(live.section[s], c);
        live.active[s] = active;
        live.seen[s] = before;
    }
}

void TrevkaEQP::FinishBlock(int32_t channel) {
    Live& live = live_[channel];
    for (int32_t s = 0; s < sectionCount_; ++s) {
        // An inactive section keeps the history it had when switched off and resumes from it when
        // switched on again.
        if (!live.active[s]) continue;
        BiquadSection& q = live.section[s];
        // Cuts off a decaying tail long before it reaches the denormal range, where arithmetic can
        // be very slow. Tested once per block, not per sample.
        if (q.y1 > -kFlushBelow && q.y1 < kFlushBelow) q.y1 = 0.0;
        // A non-finite input leaves its mark in the state; clear it so the section recovers.
        if (!std::isfinite(q.x1) || !std::isfinite(q.x2) || !std::isfinite(q.y1) || !std::isfinite(q.y2))
            q.x1 = q.x2 = q.y1 = q.y2 = 0.0;
    }
}

void TrevkaEQP::ProcessChannel(float* buffer, int32_t frames, int32_t channel) {
    if (!live_ || channel < 0 || channel > 1) return;
    // A negative count is treated as an empty block, which still takes published values but runs
    // no kernel.
    frames = std::max(frames, 0);
    TakePublished(channel);
    Live& live = live_[channel];
    BiquadSection* run[kMaxSections];
    int count = 0;
    // Packs the active sections in order, so the kernel spends no time on inactive ones.
    for (int32_t s = 0; s < sectionCount_; ++s)
        if (live.active[s]) run[count++] = &live.section[s];
    if (frames > 0) RunCascadeMono(run, count, buffer, frames);
    FinishBlock(channel);
    SoftSaturate(buffer, frames);
}

void TrevkaEQP::SoftSaturate(float* buffer, int32_t frames) {
    if (!softSat_.load(std::memory_order_relaxed) || frames <= 0) return;
    const float removed = SaturateBlock(buffer, frames, lowerKnee_.load(std::memory_order_relaxed),
                                        upperKnee_.load(std::memory_order_relaxed));
    // Passes on the largest amount removed in the block, which is 0 when the saturator changed
    // nothing.
    RaiseClip(removed);
}

void TrevkaEQP::ProcessMono(float* buffer, float* out, int32_t frames) {
    // Filtering happens in place, so the caller's input buffer is overwritten even when out is a
    // different buffer.
    ProcessChannel(buffer, frames, 0);
    CopyIfDifferent(buffer, out, frames);
}

void TrevkaEQP::ProcessMonoToStereo(float* buffer, float* outLeft, float* outRight, int32_t frames) {
    ProcessChannel(buffer, frames, 0);
    CopyIfDifferent(buffer, outLeft, frames);
    // Copied from outLeft because the first copy may have overwritten part of buffer if the two
    // overlap.
    CopyIfDifferent(outLeft, outRight, frames);
}

void TrevkaEQP::ProcessStereo(float* left, float* right, float* outLeft, float* outRight, int32_t frames) {
    // Both channels side by side, unless the buffers overlap in a way that makes the order of the
    // channel-by-channel definition visible.
    if (!live_ || frames <= 0 || Overlap(left, right, frames) || Overlap(outLeft, right, frames)) {
        // The left result is written out before the right input is read. With left and right the
        // same buffer, the samples pass through channel 0's sections and then channel 1's. Empty
        // blocks and missing memory also come here, since ProcessChannel copes with both.
        ProcessChannel(left, frames, 0);
        CopyIfDifferent(left, outLeft, frames);
        ProcessChannel(right, frames, 1);
        CopyIfDifferent(right, outRight, frames);
        return;
    }
    TakePublished(0);
    TakePublished(1);
    BiquadSection* runLeft[kMaxSections];
    BiquadSection* runRight[kMaxSections];
    int count = 0;
    for (int32_t s = 0; s < sectionCount_; ++s) {
        const bool l = live_[0].active[s] != 0, r = live_[1].active[s] != 0;
        // A section runs if either channel uses it. One active on the left alone gets a null on
        // the right, so both lists stay aligned by position.
        if (!l && !r) continue;
        runLeft[count] = l ? &live_[0].section[s] : nullptr;
        runRight[count] = r ? &live_[1].section[s] : nullptr;
        ++count;
    }
    RunCascadeStereo(runLeft, runRight, count, left, right, frames);
    FinishBlock(0);
    FinishBlock(1);
    SoftSaturate(left, frames);
    CopyIfDifferent(left, outLeft, frames);
    // The right channel is finished after the left has been copied out, matching the
    // channel-by-channel order if outRight overlaps a left buffer.
    SoftSaturate(right, frames);
    CopyIfDifferent(right, outRight, frames);
}

}  // namespace GenericPluginFramework
