// The framework's test plug-in (tests only, never installed): 2 in / 2 out, a gain as its algorithm,
// parameters with every flag the framework treats specially, one scaled and one on/off parameter,
// three programs. vsthost loads it as GPFTestPlugin.so; the tests build it directly.
#pragma once

#include <atomic>

#include "eq/gpf/GPFAudioEffectX.h"

namespace GenericPluginFramework {

namespace GPFTestParams {
enum : int32_t {
    kGain = 0,    // scaled float, dB, public automatable
    kMute = 1,    // on/off
    kMode = 2,    // long 0..3, deferred to the next block
    kTrim = 3,    // float dB, global
    kDepth = 4,   // float, reset-protected
    kView = 5,    // long, private and never in chunks (so global)
    kZoom = 6,    // float, private, per program
    kStored = 7,  // float, private, kept in the preference store (so global)
    kCount = 8,
    kPublicCount = 5,
};
}

inline constexpr int32_t kGPFTestUniqueId = GPFFourCC("GPFt");
inline constexpr int32_t kGPFTestProgramCount = 3;

// dB gain of the plug-in, as text "+6.0" and so on; maps 0..1 linearly to -24..12.
class GPFTestDbScaler : public GPFScaler {
public:
    GPFTestDbScaler() : GPFScaler(-24.0f, 12.0f) {}
    float ToPlain(GPFScaledFloat* parameter, float normalized) override;
    float ToNormalized(GPFScaledFloat* parameter, float plain) override;
    void Format(GPFScaledFloat* parameter, char* text) override;
    int32_t Parse(GPFScaledFloat* parameter, const char* text) override;
};

class GPFTestAlgorithm : public GPFPluginAlgorithm {
public:
    using GPFPluginAlgorithm::GPFPluginAlgorithm;
    void ParameterChanged(int32_t index, GPFVstPreset* program, int32_t arg) override;
    void Process(float** inputs, float** outputs, int32_t frames) override;

    float Gain() const { return gain_.load(); }
    int32_t Mode() const { return mode_.load(); }
    // Every change the algorithm was told of (index -1 counted too), for tests.
    std::atomic<int32_t> changes{0};
    std::atomic<int32_t> lastIndex{-2};

private:
    std::atomic<float> gain_{1.0f};
    std::atomic<int32_t> mode_{0};
};

class GPFTestPlugin : public GPFAudioEffectX {
public:
    explicit GPFTestPlugin(audioMasterCallback audioMaster);
    ~GPFTestPlugin() override;

    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;
    CommonResult Init() override;
    int32_t CreatePresets() override;

    GPFTestAlgorithm* TestAlgorithm() { return static_cast<GPFTestAlgorithm*>(GetAlgorithm()); }
};

}  // namespace GenericPluginFramework
