/*
 * Wraps a product's Process in optional gain and peak-meter stages and manages the buffers they
 * need. ProcessReplacing runs the input stage, Process, then the output stage; ProcessAccumulating
 * runs the same path into work buffers and adds the result to the host's outputs. Gains and peaks
 * sit in per-channel atomic arrays shared by the audio path, the gain setters and ReadMeters, with
 * atomic switches that let an idle stage be skipped. Until Init or a channel change has made those
 * arrays the stages do nothing, and accumulating or input gains also need a positive size from
 * SetBlockSize.
 */
#include "eq/gpf/GPFPluginAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "eq/gpf/GPFAudioEffectX.h"
#include "platform/os/atomic_peak.h"

namespace GenericPluginFramework {
namespace {

// Largest magnitude of a block, four samples per step.
float BlockPeak(const float* buffer, int32_t frames) {
    // Four separate maxima keep the lanes independent until they are joined at the end. The old
    // maximum stands first in std::max, so a NaN sample, which compares false, leaves it as it
    // was. Zero frames give 0.
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        a = std::max(a, std::fabs(buffer[i]));
        b = std::max(b, std::fabs(buffer[i + 1]));
        c = std::max(c, std::fabs(buffer[i + 2]));
        d = std::max(d, std::fabs(buffer[i + 3]));
    }
    // Takes the up to three samples left over: with 10 frames the loop above covers 0 to 7 and
    // this one 8 and 9.
    for (; i < frames; ++i) a = std::max(a, std::fabs(buffer[i]));
    return std::max(std::max(a, b), std::max(c, d));
}

void RaisePeak(std::atomic<float>* peak, float value) {
    if (peak != nullptr) platform::os::RaisePeak(*peak, value);
}

template <class T>
std::unique_ptr<T[]> MakeArray(int32_t count, float initial) {
    // At least one element is allocated, so a null result means that memory ran out, not that
    // there are zero channels.
    auto array = std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(std::max(count, 1))]);
    if (array)
        for (int32_t i = 0; i < count; ++i)
            array[static_cast<size_t>(i)].store(initial, std::memory_order_relaxed);
    return array;
}

}  // namespace

// Negative counts become 0. Buffers are left to Init and SetBlockSize, since a virtual allocator
// called from here would not reach a derived class's override.
GPFPluginAlgorithm::GPFPluginAlgorithm(GPFAudioEffectX* effect, float sampleRate, int32_t inputs,
                                       int32_t outputs)
    : inputs_(std::max(inputs, 0)),
      outputs_(std::max(outputs, 0)),
      sampleRate_(sampleRate),
      effect_(effect) {}

GPFPluginAlgorithm::GPFPluginAlgorithm(float sampleRate, int32_t inputs, int32_t outputs)
    : GPFPluginAlgorithm(nullptr, sampleRate, inputs, outputs) {}

GPFPluginAlgorithm::~GPFPluginAlgorithm() = default;

// Makes the gains and peaks; the work buffers wait for SetBlockSize.
CommonResult GPFPluginAlgorithm::Init() {
    return AllocateChannelData() ? 0 : CommonCode::OutOfRange;
}

// Keeps event offsets inside the block by changing the events in place: with a block size of 64,
// an event at 100 moves to 63. While the block size is 0, last is 0 and later events move to the
// first sample. Null entries are passed over but still counted in the result.
int32_t GPFPluginAlgorithm::ProcessEvents(VstEvents* events) {
    if (events == nullptr) return 0;
    const int32_t last = std::max(blockSize_ - 1, 0);
    for (VstInt32 i = 0; i < events->numEvents; ++i)
        if (events->events[i] != nullptr && events->events[i]->deltaFrames > last)
            events->events[i]->deltaFrames = last;
    return events->numEvents;
}

// Peaks are cleared first, so a new run does not begin with levels left from the previous one.
int32_t GPFPluginAlgorithm::Start() {
    ClearMeters(true, true);
    running_.store(1, std::memory_order_relaxed);
    return 0;
}

void GPFPluginAlgorithm::Stop() {
    running_.store(0, std::memory_order_relaxed);
}

// Returns 1 on success and 0 on failure. A size of zero or less counts as success and leaves no
// work buffers.
int32_t GPFPluginAlgorithm::SetBlockSize(int32_t frames) {
    blockSize_ = std::max(frames, 0);
    if (AllocateWorkBuffers()) return 1;  // on failure it leaves no work buffers; gains and peaks stay
    // With these three off, Stage returns at once, and a block size of 0 makes ProcessAccumulating
    // and InputCopies turn away any block that has frames.
    metering_.store(0);
    inputGainActive_.store(0);
    outputGainActive_.store(0);
    blockSize_ = 0;
    return 0;
}

int32_t GPFPluginAlgorithm::SetSampleRate(float rate) {
    sampleRate_ = rate;
    return 1;
}

CommonResult GPFPluginAlgorithm::SetChannels(int32_t inputs, int32_t outputs) {
    inputs = std::max(inputs, 0);
    outputs = std::max(outputs, 0);
    if (inputs == inputs_ && outputs == outputs_) return 0;
    // Both allocators size their buffers from these members, so the new counts must be stored
    // before they run.
    inputs_ = inputs;
    outputs_ = outputs;
    // The gains and peaks stay: other threads may be using them. They are remade only for more
    // channels than they hold, which an effect never connects beyond what it announced.
    if (AllocateWorkBuffers() && AllocateChannelData()) return 0;
    metering_.store(0);
    inputGainActive_.store(0);
    outputGainActive_.store(0);
    // Matters when the work buffers were made but the channel data was not: the table still
    // exists, and a size of 0 keeps ProcessAccumulating from using it for a block with frames.
    blockSize_ = 0;
    return CommonCode::Fail;
}

// Returns 1 on success and 0 when memory ran out. The old buffers go first, so every way out
// leaves either a full new set or none.
int32_t GPFPluginAlgorithm::AllocateWorkBuffers() {
    workMemory_.reset();
    workTable_ = nullptr;
    inputCopyMemory_.reset();
    inputCopyTable_.reset();
    if (blockSize_ <= 0) return 1;
    const size_t block = static_cast<size_t>(blockSize_);
    const size_t outputs = static_cast<size_t>(outputs_);
    const size_t inputs = static_cast<size_t>(inputs_);
    // The pointer table is sized for real pointers, followed by the zeroed sample blocks.
    const size_t tableBytes =
        (outputs * sizeof(float*) + alignof(float) - 1) / alignof(float) * alignof(float);
    // With 2 outputs, 8-byte pointers and 64 frames, the table takes 16 bytes, already a multiple
    // of 4, and the samples 2 * 64 * 4 = 512, so 528 in all.
    const size_t bytes = tableBytes + outputs * block * sizeof(float);
    workMemory_.reset(new (std::nothrow) uint8_t[std::max<size_t>(bytes, 1)]);
    inputCopyMemory_.reset(new (std::nothrow) float[std::max<size_t>(inputs * block, 1)]);
    inputCopyTable_.reset(new (std::nothrow) float*[std::max<size_t>(inputs, 1)]);
    if (!workMemory_ || !inputCopyMemory_ || !inputCopyTable_) {
        workMemory_.reset();
        inputCopyMemory_.reset();
        inputCopyTable_.reset();
        blockSize_ = 0;
        return 0;
    }
    std::memset(workMemory_.get(), 0, bytes);
    workTable_ = reinterpret_cast<float**>(workMemory_.get());
    auto* samples = reinterpret_cast<float*>(workMemory_.get() + tableBytes);
    for (size_t i = 0; i < outputs; ++i) workTable_[i] = samples + i * block;
    std::memset(inputCopyMemory_.get(), 0, std::max<size_t>(inputs * block, 1) * sizeof(float));
    for (size_t i = 0; i < inputs; ++i) inputCopyTable_[i] = inputCopyMemory_.get() + i * block;
    return 1;
}

// Sizes the arrays for the larger of the current and the announced counts. With 2 channels
// announced, a change from 2 to 1 and back still fits what is there.
int32_t GPFPluginAlgorithm::AllocateChannelData() {
    int32_t inputs = inputs_, outputs = outputs_;
    if (effect_ != nullptr) {
        const AEffect* announced = effect_->getAeffect();
        inputs = std::max(inputs, announced->numInputs);
        outputs = std::max(outputs, announced->numOutputs);
    }
    // inputGains_ answers for all four arrays, because a failure below and FreeBuffers drop them
    // together. Keeping arrays that are large enough also keeps the gains already set in them.
    if (inputGains_ && inputs <= channelDataInputs_ && outputs <= channelDataOutputs_) return 1;
    inputPeaks_ = MakeArray<std::atomic<float>>(inputs, 0.0f);
    outputPeaks_ = MakeArray<std::atomic<float>>(outputs, 0.0f);
    inputGains_ = MakeArray<std::atomic<float>>(inputs, 1.0f);
    outputGains_ = MakeArray<std::atomic<float>>(outputs, 1.0f);
    if (!inputPeaks_ || !outputPeaks_ || !inputGains_ || !outputGains_) {
        inputPeaks_.reset();
        outputPeaks_.reset();
        inputGains_.reset();
        outputGains_.reset();
        channelDataInputs_ = channelDataOutputs_ = 0;
        metering_.store(0);
        inputGainActive_.store(0);
        outputGainActive_.store(0);
        return 0;
    }
    channelDataInputs_ = inputs;
    channelDataOutputs_ = outputs;
    return 1;
}

// workTable_ points into workMemory_, so it is cleared along with it. The channel counts go to 0
// with the arrays, so loops and getters bounded by them find no channel to touch.
void GPFPluginAlgorithm::FreeBuffers() {
    workMemory_.reset();
    workTable_ = nullptr;
    inputCopyMemory_.reset();
    inputCopyTable_.reset();
    inputPeaks_.reset();
    outputPeaks_.reset();
    inputGains_.reset();
    outputGains_.reset();
    channelDataInputs_ = channelDataOutputs_ = 0;
}

void GPFPluginAlgorithm::GainMono(float* buffer, int32_t frames, float gain) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        buffer[i] *= gain;
        buffer[i + 1] *= gain;
        buffer[i + 2] *= gain;
        buffer[i + 3] *= gain;
    }
    for (; i < frames; ++i) buffer[i] *= gain;
}

// The gain comes first, so the meter shows the level after it.
void GPFPluginAlgorithm::GainMeterMono(float* buffer, int32_t frames, float gain, std::atomic<float>* peak) {
    GainMono(buffer, frames, gain);
    MeterMono(buffer, frames, peak);
}

// A null peak is allowed. The flag goes up even when the peak did not rise: it says that a block
// was metered, and stays up until ReadMeters clears it.
void GPFPluginAlgorithm::MeterMono(const float* buffer, int32_t frames, std::atomic<float>* peak) {
    RaisePeak(peak, BlockPeak(buffer, frames));
    newMeterValues_.store(1, std::memory_order_relaxed);
}

void GPFPluginAlgorithm::GainStereo(float* buffers[2], int32_t frames, const float gains[2]) {
    GainMono(buffers[0], frames, gains[0]);
    GainMono(buffers[1], frames, gains[1]);
}

void GPFPluginAlgorithm::GainMeterStereo(float* buffers[2], int32_t frames, const float gains[2],
                                         std::atomic<float>* peaks) {
    GainStereo(buffers, frames, gains);
    MeterStereo(buffers, frames, peaks);
}

// peaks must point at two neighbouring elements, one for each buffer; Stage passes the address of
// the pair's first channel.
void GPFPluginAlgorithm::MeterStereo(float* const buffers[2], int32_t frames, std::atomic<float>* peaks) {
    RaisePeak(&peaks[0], BlockPeak(buffers[0], frames));
    RaisePeak(&peaks[1], BlockPeak(buffers[1], frames));
    newMeterValues_.store(1, std::memory_order_relaxed);
}

// Walks the channels in pairs, with a mono kernel for an odd last one: 5 channels give 0-1, 2-3,
// then 4 by itself. The kernels are virtual, so a derived class can replace them and keep this
// walk. channels must not exceed what gains and peaks hold; ProcessReplacing clamps it for that
// reason.
void GPFPluginAlgorithm::Stage(float** buffers, int32_t channels, int32_t frames,
                               const std::atomic<float>* gains, std::atomic<float>* peaks, bool meter,
                               bool gain) {
    if (buffers == nullptr || (!meter && !gain) || gains == nullptr || peaks == nullptr) return;
    int32_t c = 0;
    if (channels >= 2) {
        for (; c + 2 <= channels; c += 2) {
            float* pair[2] = {buffers[c], buffers[c + 1]};
            if (pair[0] == nullptr || pair[1] == nullptr) continue;
            // Each gain is loaded once, so one value holds for the whole block even if a setter
            // stores another meanwhile.
            const float g[2] = {gains[c].load(std::memory_order_relaxed),
                                gains[c + 1].load(std::memory_order_relaxed)};
            if (meter && gain)
                GainMeterStereo(pair, frames, g, &peaks[c]);
            else if (meter)
                MeterStereo(pair, frames, &peaks[c]);
            else
                GainStereo(pair, frames, g);
        }
    }
    // After the pairs c equals channels for an even count, so this runs just for an odd one.
    if (c < channels && buffers[c] != nullptr) {
        const float g = gains[c].load(std::memory_order_relaxed);
        if (meter && gain)
            GainMeterMono(buffers[c], frames, g, &peaks[c]);
        else if (meter)
            MeterMono(buffers[c], frames, &peaks[c]);
        else
            GainMono(buffers[c], frames, g);
    }
}

// Gives null when there is no table, the block is longer than the buffers or a channel is null.
// The caller must then leave the gains out.
float** GPFPluginAlgorithm::InputCopies(float** inputs, int32_t frames) {
    if (inputs == nullptr || !inputCopyTable_ || frames > blockSize_) return nullptr;
    // Copies all inputs, not just those with a gain other than 1, because Process reads the copies
    // in place of the host's table.
    for (int32_t c = 0; c < inputs_; ++c) {
        if (inputs[c] == nullptr) return nullptr;
        std::memcpy(inputCopyTable_[static_cast<size_t>(c)], inputs[c],
                    static_cast<size_t>(frames) * sizeof(float));
    }
    return inputCopyTable_.get();
}

// The switches are read once at the start, so a change made during the block takes effect with the
// next one and both stages agree on metering.
void GPFPluginAlgorithm::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
    if (frames < 0) frames = 0;
    const bool meter = metering_.load(std::memory_order_relaxed) != 0;
    const bool inputGain = inputGainActive_.load(std::memory_order_relaxed) != 0;
    const bool outputGain = outputGainActive_.load(std::memory_order_relaxed) != 0;
    // The connected count can differ from what the arrays hold, so the smaller one bounds the
    // stages.
    const int32_t ins = std::min(inputs_.load(), channelDataInputs_);
    const int32_t outs = std::min(outputs_.load(), channelDataOutputs_);
    float** source = inputs;
    if (inputGain) {
        // The gains go on a copy: the host's input buffers stay as the host gave them.
        if (float** copies = InputCopies(inputs, frames)) {
            source = copies;
            Stage(source, ins, frames, inputGains_.get(), inputPeaks_.get(), meter, true);
        } else {
            // Without copies the gain stays off, as Stage would write into the host's buffers;
            // metering just reads them.
            Stage(source, ins, frames, inputGains_.get(), inputPeaks_.get(), meter, false);
        }
    } else {
        Stage(source, ins, frames, inputGains_.get(), inputPeaks_.get(), meter, false);
    }
    Process(source, outputs, frames);
    Stage(outputs, outs, frames, outputGains_.get(), outputPeaks_.get(), meter, outputGain);
}

// The output gain and peaks are applied in the work buffers, before the sum, so they concern the
// effect's own signal and not what the host already had in outputs.
void GPFPluginAlgorithm::ProcessAccumulating(float** inputs, float** outputs, int32_t frames) {
    if (workTable_ == nullptr || frames > blockSize_ || outputs == nullptr) return;
    ProcessReplacing(inputs, workTable_, frames);
    for (int32_t c = 0; c < outputs_; ++c) {
        float* out = outputs[c];
        const float* work = workTable_[c];
        if (out == nullptr) continue;
        for (int32_t i = 0; i < frames; ++i) out[i] += work[i];
    }
}

// With metering off, the caller's arrays are filled with 0 over the full count given. With it on,
// entries beyond the existing channels are left as they were.
void GPFPluginAlgorithm::ReadMeters(float* inPeaks, int32_t inCount, float* outPeaks, int32_t outCount) {
    const bool meter = metering_.load(std::memory_order_relaxed) != 0;
    if (inPeaks != nullptr && inputPeaks_) {
        if (meter) {
            const int32_t n = std::min({inCount, GetNumInputs(), channelDataInputs_});
            for (int32_t i = 0; i < n; ++i)
                inPeaks[i] = platform::os::TakePeak(inputPeaks_[static_cast<size_t>(i)]);
        } else {
            for (int32_t i = 0; i < inCount; ++i) inPeaks[i] = 0.0f;
        }
    }
    if (outPeaks != nullptr && outputPeaks_) {
        if (meter) {
            const int32_t n = std::min({outCount, GetNumOutputs(), channelDataOutputs_});
            for (int32_t i = 0; i < n; ++i)
                outPeaks[i] = platform::os::TakePeak(outputPeaks_[static_cast<size_t>(i)]);
        } else {
            for (int32_t i = 0; i < outCount; ++i) outPeaks[i] = 0.0f;
        }
    }
    newMeterValues_.store(0, std::memory_order_relaxed);
}

// Covers every channel the arrays hold, not just the connected ones, so a channel connected later
// does not show an old peak.
int32_t GPFPluginAlgorithm::ClearMeters(bool inputs, bool outputs) {
    if (inputs && inputPeaks_)
        for (int32_t i = 0; i < channelDataInputs_; ++i) inputPeaks_[static_cast<size_t>(i)].store(0.0f);
    if (outputs && outputPeaks_)
        for (int32_t i = 0; i < channelDataOutputs_; ++i) outputPeaks_[static_cast<size_t>(i)].store(0.0f);
    return 0;
}

namespace {
void SetGains(std::atomic<float>* gains, int32_t channels, const float* values, int32_t count,
              bool inDecibels, std::atomic<int32_t>& active) {
    if (gains == nullptr || values == nullptr) return;
    bool any = false;
    const int32_t n = std::min(count, channels);
    for (int32_t i = 0; i < n; ++i) {
        // Decibels become factors by 10^(dB / 20): -6 dB gives about 0.501, 20 dB gives 10 and 0
        // dB gives 1.
        float gain = inDecibels ? static_cast<float>(std::pow(10.0, values[i] * 0.05)) : values[i];
        // An overflowing or NaN value becomes unity, so it cannot spread into the samples.
        if (!std::isfinite(gain)) gain = 1.0f;
        gains[i].store(gain, std::memory_order_relaxed);
        if (gain != 1.0f) any = true;
    }
    // When the values given all come to 1 the stage is switched off, which spares the
    // multiplication and, for inputs, the copying.
    active.store(any ? 1 : 0, std::memory_order_relaxed);
}
}  // namespace

void GPFPluginAlgorithm::SetInputGains(const float* values, int32_t count, bool inDecibels) {
    SetGains(inputGains_.get(), std::min(inputs_.load(), channelDataInputs_), values, count, inDecibels,
             inputGainActive_);
}

void GPFPluginAlgorithm::SetOutputGains(const float* values, int32_t count, bool inDecibels) {
    SetGains(outputGains_.get(), std::min(outputs_.load(), channelDataOutputs_), values, count, inDecibels,
             outputGainActive_);
}

void GPFPluginAlgorithm::ReportMessage(int32_t code, int32_t flags) {
    if (effect_ != nullptr) effect_->SetMessage(code, flags);
}

// The first effect given stays; later calls change nothing. AllocateChannelData reads the
// announced channel counts from it, so it should be set before Init.
void GPFPluginAlgorithm::SetEffect(GPFAudioEffectX* effect) {
    if (effect_ == nullptr && effect != nullptr) effect_ = effect;
}

// Accepts any channel the array holds, even one beyond the connected count. Otherwise it gives 0,
// which cannot be told from a real gain of 0; the three getters below work alike.
float GPFPluginAlgorithm::GetInputGain(int32_t c) const {
    return inputGains_ && c >= 0 && c < channelDataInputs_ ? inputGains_[static_cast<size_t>(c)].load()
                                                           : 0.0f;
}
float GPFPluginAlgorithm::GetOutputGain(int32_t c) const {
    return outputGains_ && c >= 0 && c < channelDataOutputs_ ? outputGains_[static_cast<size_t>(c)].load()
                                                             : 0.0f;
}
float GPFPluginAlgorithm::GetInputPeak(int32_t c) const {
    return inputPeaks_ && c >= 0 && c < channelDataInputs_ ? inputPeaks_[static_cast<size_t>(c)].load()
                                                           : 0.0f;
}
float GPFPluginAlgorithm::GetOutputPeak(int32_t c) const {
    return outputPeaks_ && c >= 0 && c < channelDataOutputs_ ? outputPeaks_[static_cast<size_t>(c)].load()
                                                             : 0.0f;
}

}  // namespace GenericPluginFramework
