#include "eq/product/TrevkaEQAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQLevelPairs.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/TrevkaEQSettingsMap.h"

namespace GenericPluginFramework {

namespace {
// A left level or difference that changed shows in the right level parameter, which names the level
// heard. A left level the editor's fader pair is editing leaves it to the pair: in free mode the
// pair keeps the right level where it stood and moves the difference instead.
void ShowRightLevel(GPFVstPreset* program, int32_t index, float heard) {
    const TrevkaEQLevelPair& pair = *TrevkaEQLevelPairOf(index);
    if (index == pair.left && TrevkaEQPairBeingEdited(program, pair)) return;
    TrevkaEQShowRightLevel(program, pair, heard);
}
}  // namespace

TrevkaEQAlgorithm::TrevkaEQAlgorithm(GPFAudioEffectX* effect, float sampleRate, int32_t inputs,
                                     int32_t outputs)
    : GPFPluginAlgorithm(effect, sampleRate, inputs, outputs) {
    SetMetering(true);
}

TrevkaEQAlgorithm::~TrevkaEQAlgorithm() = default;

CommonResult TrevkaEQAlgorithm::Init() {
    const CommonResult base = GPFPluginAlgorithm::Init();
    if (base < 0) return CommonCode::OutOfRange;
    cascade_.reset(new (std::nothrow) TrevkaEQP(static_cast<int32_t>(GetSampleRate()), GetNumInputs(),
                                                GetNumOutputs(), kTrevkaEQSectionCount));
    if (!cascade_) return CommonCode::OutOfMemory;
    const int32_t rc = cascade_->Allocate();
    if (rc < 0) {
        cascade_.reset();
        return rc;
    }
    return 0;
}

TrevkaEQPSettings TrevkaEQAlgorithm::Settings() {
    GPFAudioEffectX* effect = GetEffect();
    if (effect == nullptr) return settings_;
    GPFAudioEffectX::ChangeSection changes(*effect);
    return settings_;
}

void TrevkaEQAlgorithm::ParameterChanged(int32_t index, GPFVstPreset* program, int32_t) {
    if (program == nullptr || !cascade_) return;
    if (index != -1) {
        Apply(index, program, true);
        return;
    }
    for (int32_t i = 0; i < kTrevkaEQParameterCount; ++i) Apply(i, program, false);
    Update(kUpdateAll);
    changed_.store(1);
}

void TrevkaEQAlgorithm::Apply(int32_t index, GPFVstPreset* program, bool single) {
    // A right level set on its own (the host's In Right or Out Right) keeps the left level and
    // moves the difference, so that the right channel is heard at the level the parameter names.
    // In a full update the difference stands: it is what programs and chunks keep. While the
    // editor's fader pair is being edited (the difference's first auxiliary flag), the pair
    // writes the difference itself. A right level that names the level heard (within the
    // tolerance) changes nothing: rewriting the difference for it would move the level heard.
    if (single && (index == kParamInRight || index == kParamOutRight)) {
        const TrevkaEQLevelPair& pair = *TrevkaEQLevelPairOf(index);
        GPFParameterBase* d = program->GetParameter(pair.difference);
        if (d == nullptr || TrevkaEQPairBeingEdited(program, pair)) return;
        const float left = program->GetValue(pair.left), right = program->GetValue(index);
        if (TrevkaEQNamesLevelHeard(right, left, d->GetValue())) return;
        d->SetValue(left - right);
        index = pair.difference;
    }
    const TrevkaEQMapResult mapped = MapParameterToSettings(program, index, settings_);
    if (mapped == kMapSkipped) return;
    auto update = [&](int32_t n) {
        if (single) Update(n);
    };
    if (index < kParamInLeft) {
        const int32_t b = index / kBandKinds;
        switch (index % kBandKinds) {
            case kKindActiveL:
                update(SectionUpdate(0, b, kSectionActive));
                break;
            case kKindActiveR:
                update(SectionUpdate(1, b, kSectionActive));
                break;
            case kKindType:
                if (mapped == kMapChanged) {
                    update(SectionUpdate(0, b, kSectionType));
                    update(SectionUpdate(1, b, kSectionType));
                    update(SectionUpdate(0, b, kSectionWidth));
                    update(SectionUpdate(1, b, kSectionWidth));
                }
                break;
            case kKindFreq:
                update(SectionUpdate(0, b, kSectionFrequency));
                update(SectionUpdate(1, b, kSectionFrequency));
                break;
            case kKindWidth:
                update(SectionUpdate(0, b, kSectionWidth));
                update(SectionUpdate(1, b, kSectionWidth));
                break;
            case kKindGainL:
                update(SectionUpdate(0, b, kSectionGain));
                break;
            case kKindGainR:
                update(SectionUpdate(1, b, kSectionGain));
                break;
        }
        changed_.store(1);
        return;
    }
    switch (index) {
        case kParamInLeft:
        case kParamInDifference:
            SetInputGains(&settings_.inLeft, 2, true);
            ShowRightLevel(program, index, settings_.inRight);
            break;
        case kParamOutLeft:
        case kParamOutDifference:
            SetOutputGains(&settings_.outLeft, 2, true);
            ShowRightLevel(program, index, settings_.outRight);
            break;
        case kParamSoftSat:
            update(kUpdateSoftSat);
            break;
        case kParamJoystick:
            update(kUpdateJoystick);
            changed_.store(1);
            break;
        case kParamLoudness:
            update(kUpdateLoudness);
            changed_.store(1);
            break;
        case kParamTreble:
            update(kUpdateTreble);
            changed_.store(1);
            break;
        default:
            break;  // 57 and the editor's own 60-81
    }
}

int32_t TrevkaEQAlgorithm::Start() {
    const int32_t rc = GPFPluginAlgorithm::Start();
    const int32_t frames = std::max(GetBlockSize(), 0);
    if (!workMemory_ || workFrames_ != frames) {
        work_.store(nullptr);
        workMemory_.reset(new (std::nothrow) float[2 * static_cast<size_t>(std::max(frames, 1))]());
        workFrames_ = workMemory_ ? frames : 0;
    }
    work_.store(workMemory_.get());
    return rc;
}

void TrevkaEQAlgorithm::Stop() {
    GPFPluginAlgorithm::Stop();
    work_.store(nullptr);
    workMemory_.reset();
    workFrames_ = 0;
}

int32_t TrevkaEQAlgorithm::SetSampleRate(float rate) {
    if (!GPFPluginAlgorithm::SetSampleRate(rate)) return 0;
    if (cascade_) cascade_->SetSampleRate(static_cast<int32_t>(rate), GetNumInputs(), GetNumOutputs());
    if (GPFAudioEffectX* effect = GetEffect()) effect->PushAllParameters();
    return 1;
}

CommonResult TrevkaEQAlgorithm::SetChannels(int32_t inputs, int32_t outputs) {
    return GPFPluginAlgorithm::SetChannels(inputs, outputs);
}

int32_t TrevkaEQAlgorithm::GetInfo(int32_t id, void* out, int32_t type) {
    if (out == nullptr) return 0;
    if (id == 0 && type == 4) {
        const float clip = cascade_ ? cascade_->ReadAndResetClip() : 0.0f;
        std::memcpy(out, &clip, 4);
        return 1;
    }
    if (id == 1 && type == 1) {
        *static_cast<uint8_t*>(out) = changed_.exchange(0);
        return 1;
    }
    if (type == 4) {
        const int32_t zero = 0;
        std::memcpy(out, &zero, 4);
    }
    return 0;
}

void TrevkaEQAlgorithm::Process(float** inputs, float** outputs, int32_t frames) {
    float* work = work_.load(std::memory_order_acquire);
    if (!cascade_ || work == nullptr || frames <= 0 || frames > workFrames_ || outputs == nullptr) return;
    const int32_t ins = GetNumInputs(), outs = GetNumOutputs();
    const size_t bytes = sizeof(float) * static_cast<size_t>(frames);
    if (ins < 1 || inputs == nullptr || inputs[0] == nullptr) {
        // Nothing connected: the outputs carry silence rather than whatever was in them.
        for (int32_t c = 0; c < std::min(outs, 2); ++c)
            if (outputs[c] != nullptr) std::memset(outputs[c], 0, bytes);
        return;
    }
    if (outs < 1 || outputs[0] == nullptr) return;
    std::memcpy(work, inputs[0], bytes);
    if (ins >= 2 && inputs[1] != nullptr && outs >= 2 && outputs[1] != nullptr) {
        float* second = work + workFrames_;
        std::memcpy(second, inputs[1], bytes);
        cascade_->ProcessStereo(work, second, outputs[0], outputs[1], frames);
    } else if (outs >= 2 && outputs[1] != nullptr) {
        cascade_->ProcessMonoToStereo(work, outputs[0], outputs[1], frames);
    } else {
        cascade_->ProcessMono(work, outputs[0], frames);
    }
}

}  // namespace GenericPluginFramework
