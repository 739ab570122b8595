// The equalizer's processing object: mirrors the current program in a settings record, tells the
// filter cascade which sections to recompute, turns the levels into the base's channel gains, and
// answers the editor's two queries (clip amount, response changed).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "eq/gpf/GPFPluginAlgorithm.h"
#include "eq/product/TrevkaEQP.h"
#include "eq/product/TrevkaEQPSettings.h"

namespace GenericPluginFramework {

class TrevkaEQAlgorithm : public GPFPluginAlgorithm {
public:
    TrevkaEQAlgorithm(GPFAudioEffectX* effect, float sampleRate, int32_t inputs, int32_t outputs);
    ~TrevkaEQAlgorithm() override;

    CommonResult Init() override;
    void ParameterChanged(int32_t index, GPFVstPreset* program, int32_t extra) override;
    int32_t Start() override;
    void Stop() override;
    int32_t SetSampleRate(float rate) override;
    CommonResult SetChannels(int32_t inputs, int32_t outputs) override;
    int32_t GetInfo(int32_t id, void* out, int32_t type) override;
    void Process(float** inputs, float** outputs, int32_t frames) override;

    // A copy of the record (tests, tools).
    TrevkaEQPSettings Settings();
    TrevkaEQP* Cascade() { return cascade_.get(); }

private:
    void Apply(int32_t index, GPFVstPreset* program, bool single);
    void Update(int32_t index) { cascade_->Update(index, settings_); }

    std::unique_ptr<TrevkaEQP> cascade_;
    // Parameter changes arrive on whatever thread the host or the editor uses; the effect hands them
    // over one at a time, under its change lock, which also guards the record.
    TrevkaEQPSettings settings_{};
    std::unique_ptr<float[]> workMemory_;
    std::atomic<float*> work_{nullptr};
    int32_t workFrames_ = 0;
    std::atomic<uint8_t> changed_{0};
};

}  // namespace GenericPluginFramework
