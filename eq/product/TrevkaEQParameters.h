// The equalizer's 82 parameters: their indexes, the product's two parameter classes (band switches
// kept equal with a twin, a band width whose unit follows the band's filter type) and the three
// scalers (levels, log frequency, band gain), and the builder that adds them to a program.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "eq/gpf/GPFParameter.h"

namespace GenericPluginFramework {

class GPFAudioEffectX;
class GPFVstPreset;

// Band b (0-6) owns 7b + kind.
enum TrevkaEQBandKind : int32_t {
    kKindActiveL = 0,
    kKindActiveR = 1,
    kKindType = 2,
    kKindFreq = 3,
    kKindWidth = 4,
    kKindGainL = 5,
    kKindGainR = 6,
    kBandKinds = 7,
};

constexpr int32_t BandParameter(int32_t band, int32_t kind) {
    return 7 * band + kind;
}

enum TrevkaEQParameterIndex : int32_t {
    kParamInLeft = 49,
    kParamInRight = 50,
    kParamOutLeft = 51,
    kParamOutRight = 52,
    kParamSoftSat = 53,
    kParamJoystick = 54,
    kParamLoudness = 55,
    kParamTreble = 56,
    kParamLink = 57,
    kParamInDifference = 58,
    kParamOutDifference = 59,
    // Editor state, private and not stored in chunks.
    kParamMeterFallRate = 60,
    kParamPeakHoldTime = 61,
    kParamPeakFallRate = 62,
    kParamPeakHoldForever = 63,
    kParamResetPeakHold = 64,
    kParamMeterMenu = 65,
    kParamCompareStore = 67,
    kParamCompareB = 68,
    kParamCompareA = 69,
    kParamPresetButton = 71,
    kParamBandCopy = 72,
    kParamVersionText = 77,
    kParamInReference = 78,
    kParamOutReference = 79,
    kParamInCoupled = 80,
    kParamOutCoupled = 81,
    kTrevkaEQParameterCount = 82,
    kTrevkaEQPublicCount = 60,
};

// Levels: -96 to +6 dB; the lower half of the travel logarithmic, the upper half linear.
class LevelScaler : public GPFScaler {
public:
    LevelScaler() : GPFScaler(-96.0f, 6.0f) {}
    float ToPlain(GPFScaledFloat* parameter, float normalized) override;
    float ToNormalized(GPFScaledFloat* parameter, float plain) override;
    void Format(GPFScaledFloat* parameter, char* text) override;
    int32_t Parse(GPFScaledFloat* parameter, const char* text) override;
};

// Frequencies on a logarithmic travel; texts from 1000 Hz up without decimals, "kHz" understood.
class LogScaler : public GPFScaler {
public:
    LogScaler(float minimum, float maximum, float curve);
    float ToPlain(GPFScaledFloat* parameter, float normalized) override;
    float ToNormalized(GPFScaledFloat* parameter, float plain) override;
    void Format(GPFScaledFloat* parameter, char* text) override;
    int32_t Parse(GPFScaledFloat* parameter, const char* text) override;

private:
    double k_;
};

// Band gains: linear; a notch band's gains show "-inf".
class GainScaler : public GPFScaler {
public:
    GainScaler(float minimum, float maximum) : GPFScaler(minimum, maximum) {}
    float ToPlain(GPFScaledFloat* parameter, float normalized) override;
    float ToNormalized(GPFScaledFloat* parameter, float plain) override;
    void Format(GPFScaledFloat* parameter, char* text) override;
    int32_t Parse(GPFScaledFloat* parameter, const char* text) override;
};

// A switch whose changes are passed on to the twins that follow it (and reported to a listener as
// host automation of the twin).
class LinkedParameter : public GPFScaledFloat {
public:
    LinkedParameter(int32_t index, float defaultValue, float min, float max, const char* name,
                    const char* label, const char* displayFormat, const char* scanFormat, int32_t flags);
    LinkedParameter(const LinkedParameter& other);
    ~LinkedParameter() override;

    GPFParameterBase* Clone() const override;
    void CopyFrom(const GPFParameterBase& other) override;
    CommonResult Read(ICommonStream* stream) override;
    // Values handed over as data (a chunk's values committed to a program) are not passed on: the
    // twin receives its own value the same way.
    int32_t SetData(const void* data, int32_t size) override;
    void SetValueClamped(const float* value) override;

    int32_t AddLink(LinkedParameter* twin);
    int32_t RemoveLink(LinkedParameter* twin);
    bool HasLink(LinkedParameter* p) const;
    bool HasBackLink(LinkedParameter* p) const;
    void SetFollow(int32_t index, int32_t on);
    int32_t GetFollows() const { return follows_.load(std::memory_order_relaxed); }
    void SetPropagates(int32_t on) { propagates_.store(on, std::memory_order_relaxed); }
    void SetFollows(int32_t on) { follows_.store(on, std::memory_order_relaxed); }
    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }
    void SetListener(GPFAudioEffectX* listener) { listener_ = listener; }
    int32_t AddBackLink(LinkedParameter* p);
    int32_t RemoveBackLink(LinkedParameter* p);
    void Propagate(float delta);

private:
    std::vector<LinkedParameter*> links_;
    std::vector<LinkedParameter*> backLinks_;
    std::atomic<int32_t> inUpdate_{0};
    std::atomic<int32_t> follows_{1};
    std::atomic<int32_t> propagates_{1};
    int32_t mode_ = 0;
    GPFAudioEffectX* listener_ = nullptr;
    std::atomic<int32_t> reading_{0};
};

// The band width: its own value is a position 0-1 (what the host sees); its plain value is in the
// unit of the band's type, read from the parameter two indexes below in the owning program.
class CustomScaledBandwidth : public GPFScaledFloat {
public:
    CustomScaledBandwidth(int32_t index, float defaultValue, float min, float max, const char* name,
                          const char* label, const char* displayFormat, const char* scanFormat,
                          int32_t flags);
    CustomScaledBandwidth(const CustomScaledBandwidth& other) = default;

    GPFParameterBase* Clone() const override;
    void CopyFrom(const GPFParameterBase& other) override;
    void FormatValue(char* text, float value) override;
    void GetDisplay(char* text) override;
    int32_t SetFromDisplay(const char* text) override;
    float GetMin() const override;
    float GetMax() const override;
    float GetValue() const override;
    float SetValue(float v) override;
    int32_t GetBandType() const;

    // The unit of a band type: range and display format.
    struct Unit {
        float min, max;
        const char* format;
        bool slope;
    };
    static const Unit& UnitOf(int32_t bandType);
};

// Adds the 82 parameters, in index order, to `program`.
void AddTrevkaEQParameters(GPFVstPreset& program);
// Links every band's "ActiveL" and "ActiveR" both ways (pairs already linked are left as they are).
void LinkBandSwitches(GPFVstPreset& program);

}  // namespace GenericPluginFramework
