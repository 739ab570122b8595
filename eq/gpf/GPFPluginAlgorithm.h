// The processing base: channel counts, rate and block size, work buffers for accumulating processing,
// per-channel input and output gains and peak meters around the product's own Process.
//
// Real-time rules: nothing on the processing path allocates. Buffers are made on the interface thread
// while the effect is suspended; peaks, gains and their switches are atomics read by the audio thread.
// Gains and peaks are made once, for the most channels the effect announces: parameter changes and
// meter reads use them at any time, so a channel change never replaces them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "eq/common/CommonResult.h"
#include "platform/vst2/aeffectx.h"

namespace GenericPluginFramework {

class GPFAudioEffectX;
class GPFVstPreset;

class GPFPluginAlgorithm {
public:
    GPFPluginAlgorithm(GPFAudioEffectX* effect, float sampleRate, int32_t inputs, int32_t outputs);
    GPFPluginAlgorithm(float sampleRate, int32_t inputs, int32_t outputs);
    virtual ~GPFPluginAlgorithm();
    GPFPluginAlgorithm(const GPFPluginAlgorithm&) = delete;
    GPFPluginAlgorithm& operator=(const GPFPluginAlgorithm&) = delete;

    virtual CommonResult Init();
    virtual int32_t ProcessEvents(VstEvents* events);
    // index -1: every parameter of the program.
    virtual void ParameterChanged(int32_t index, GPFVstPreset* program, int32_t arg) {}
    virtual int32_t Start();
    virtual void Stop();
    virtual void SetBypass(bool on) {}
    virtual int32_t IsRunning() const { return running_.load(std::memory_order_relaxed); }
    virtual VstEvents* GetOutputEvents() { return nullptr; }
    virtual void OnMidiValue(int32_t parameterIndex, const VstMidiEvent* event, GPFVstPreset* program) {}
    virtual int32_t SetBlockSize(int32_t frames);
    virtual int32_t SetSampleRate(float rate);
    virtual CommonResult SetChannels(int32_t inputs, int32_t outputs);
    virtual void ProcessAccumulating(float** inputs, float** outputs, int32_t frames);
    virtual void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    virtual void ReadMeters(float* inPeaks, int32_t inCount, float* outPeaks, int32_t outCount);
    virtual void SetMetering(bool on) { metering_.store(on ? 1 : 0, std::memory_order_relaxed); }
    virtual int32_t HasNewMeterValues() const { return newMeterValues_.load(std::memory_order_relaxed); }
    virtual int32_t ClearMeters(bool inputs, bool outputs);
    virtual void SetInputGains(const float* values, int32_t count, bool inDecibels);
    virtual void SetOutputGains(const float* values, int32_t count, bool inDecibels);
    virtual int32_t GetInfo(int32_t id, void* out, int32_t type) { return 0; }
    virtual void ReportMessage(int32_t code, int32_t flags);
    virtual int32_t GetNumInputs() const { return inputs_.load(std::memory_order_relaxed); }
    virtual int32_t GetNumOutputs() const { return outputs_.load(std::memory_order_relaxed); }
    // The product's DSP, replacing form: reads inputs, writes outputs.
    virtual void Process(float** inputs, float** outputs, int32_t frames) {}

    // Kernels, in place; the metering ones raise the peak to the largest magnitude seen.
    virtual void GainMono(float* buffer, int32_t frames, float gain);
    virtual void GainMeterMono(float* buffer, int32_t frames, float gain, std::atomic<float>* peak);
    virtual void MeterMono(const float* buffer, int32_t frames, std::atomic<float>* peak);
    virtual void GainStereo(float* buffers[2], int32_t frames, const float gains[2]);
    virtual void GainMeterStereo(float* buffers[2], int32_t frames, const float gains[2],
                                 std::atomic<float>* peaks);
    virtual void MeterStereo(float* const buffers[2], int32_t frames, std::atomic<float>* peaks);

    virtual int32_t AllocateWorkBuffers();
    virtual int32_t AllocateChannelData();
    virtual void FreeBuffers();

    void SetEffect(GPFAudioEffectX* effect);
    GPFAudioEffectX* GetEffect() const { return effect_; }
    int32_t GetBlockSize() const { return blockSize_; }
    float GetSampleRate() const { return sampleRate_; }
    int32_t IsMetering() const { return metering_.load(std::memory_order_relaxed); }
    int32_t IsInputGainActive() const { return inputGainActive_.load(std::memory_order_relaxed); }
    int32_t IsOutputGainActive() const { return outputGainActive_.load(std::memory_order_relaxed); }
    float GetInputGain(int32_t channel) const;
    float GetOutputGain(int32_t channel) const;
    float GetInputPeak(int32_t channel) const;
    float GetOutputPeak(int32_t channel) const;
    float* const* GetWorkBuffers() const { return workTable_; }

protected:
    // Copies the inputs the input stage changes, so the host's input buffers stay as they came.
    float** InputCopies(float** inputs, int32_t frames);
    void Stage(float** buffers, int32_t channels, int32_t frames, const std::atomic<float>* gains,
               std::atomic<float>* peaks, bool meter, bool gain);

    // Work buffers: a table of outputs pointers, then outputs blocks of block-size floats.
    std::unique_ptr<uint8_t[]> workMemory_;
    float** workTable_ = nullptr;
    // Copies of the inputs for the input-gain stage (inputs blocks of block-size floats).
    std::unique_ptr<float[]> inputCopyMemory_;
    std::unique_ptr<float*[]> inputCopyTable_;
    int32_t blockSize_ = 0;
    // Written only on the interface thread under the effect's change lock; read anywhere.
    std::atomic<int32_t> inputs_{0};
    std::atomic<int32_t> outputs_{0};
    float sampleRate_ = 0.0f;
    std::unique_ptr<std::atomic<float>[]> inputPeaks_;
    std::unique_ptr<std::atomic<float>[]> outputPeaks_;
    std::unique_ptr<std::atomic<float>[]> inputGains_;
    std::unique_ptr<std::atomic<float>[]> outputGains_;
    // Channels the gain and peak arrays hold (at least the counts).
    int32_t channelDataInputs_ = 0;
    int32_t channelDataOutputs_ = 0;
    std::atomic<int32_t> metering_{0};
    std::atomic<int32_t> inputGainActive_{0};
    std::atomic<int32_t> outputGainActive_{0};
    std::atomic<int32_t> running_{0};
    std::atomic<int32_t> newMeterValues_{0};
    GPFAudioEffectX* effect_ = nullptr;
};

}  // namespace GenericPluginFramework
