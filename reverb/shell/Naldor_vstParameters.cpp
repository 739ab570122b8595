// Parameter routing: every change ends here, in the current program, the engine and the
// editor, with the crossover coupling, the cut switches and the precision switch.
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "reverb/engine/FloatingPointGuard.h"
#include "reverb/engine/ReverbBase.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;
using Naldor_Reverb::HostParameterMailbox;

namespace {

// Clears a flag when the scope ends, also by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

// The minimum gap between the two crossovers on their shared display scale.
constexpr float kCrossoverGap = 0.1f;

}  // namespace

void Naldor_vst::SetParameterValue(int index, float value) {
    FloatingPointGuard guard;
    // The whole change runs under the parameter lock: a program switch on another thread
    // replaces the parameter objects, so they may only be touched while it is held.
    ParameterSection lock(*this);
    IParameter* parameter = nullptr;
    try {
        parameter = currentPreset->GetParameter(index);
    } catch (const std::out_of_range&) {
        return;
    }
    if (parameter->GetNormalized() == value) return;
    BeforeParameterChange(index, &value);
    parameter->SetNormalized(value);
    ApplyParameterToEngine(index, currentPreset);
}

bool Naldor_vst::ApplyPreset(const CPreset& program) {
    ParameterSection lock(*this);
    *currentPreset = program;
    PushAllParameters();
    return true;
}

void Naldor_vst::PushAllParameters() {
    FloatingPointGuard guard;
    ParameterSection lock(*this);
    for (const auto& entry : currentPreset->GetParameters()) {
        ApplyParameterToEngine(entry.first, currentPreset);
    }
    if (!bitDepthSwitching) {
        editorChanges.Mark(kPresetNameIndex);
        if (effectEditor != nullptr) effectEditor->setParameter(kPresetNameIndex, 1.0f);
    }
}

void Naldor_vst::ApplyParameterToEngine(int index, CPreset* program) {
    const float x = program->GetValue(index).ToFloat();
    const float n = program->GetNormalized(index);
    auto plain = [program](int other) { return program->GetValue(other).ToFloat(); };
    // The engine that takes the settings: the running one, or one being built aside.
    CReverbBase* target = SettingsEngine();

    if (target != nullptr && index >= 0 && index <= kBitDepth) {
        switch (index) {
            case kDryLevel:
                target->SetDryLevel(x <= program->GetMin(kDryLevel).ToFloat() ? 0.0f : x);
                break;
            case kWetLevel:
                target->SetWetLevel(x <= program->GetMin(kWetLevel).ToFloat() ? 0.0f : x);
                break;
            case kRevType:
                target->SetRevType(program->GetValue(index).ToInt());
                break;
            case kDecay:
                target->SetDecay(x);
                break;
            case kRoomSize:
                target->SetRoomSize(n);
                break;
            case kDiffusion:
                target->SetDiffusion(n);
                break;
            case kDensity:
                target->SetDensity(n);
                break;
            case kAttack:
                target->SetAttack(n);
                break;
            case kSpread:
                target->SetSpread(n);
                break;
            case kPredelay:
                target->SetPredelay(x);
                break;
            case kHiRatio:
            case kMidRatio:
            case kLoRatio:
            case kCrossLoMid:
            case kCrossMidHi:
                target->SetBands(plain(kCrossLoMid), plain(kCrossMidHi), plain(kHiRatio), plain(kMidRatio),
                                 plain(kLoRatio));
                break;
            case kRoomWidth:
                target->SetRoomWidth(n);
                break;
            case kModulation:
                target->SetModulation(x / 100.0f);
                break;
            case kEchoInt:
                target->SetEcho(n, plain(kEchoSize));
                break;
            case kEchoSize:
                target->SetEcho(program->GetNormalized(kEchoInt), x);
                break;
            case kLoCut:
            case kHiCut: {
                if (index == kLoCut) {
                    SetParameterValue(kLoCutOnOff,
                                      x < program->GetMin(kLoCut).ToFloat() + 1.0f ? 0.0f : 1.0f);
                } else {
                    SetParameterValue(kHiCutOnOff,
                                      x > program->GetMax(kHiCut).ToFloat() - 1.0f ? 0.0f : 1.0f);
                }
                target->SetCutEnable(program->GetValue(kLoCutOnOff).ToBool(),
                                     program->GetValue(kHiCutOnOff).ToBool());
                target->SetCutFrequencies(plain(kLoCut), plain(kHiCut));
                break;
            }
            case kQuality: {
                // A new internal rate means new buffers and a cut tail: build the engine anew aside
                // rather than make processing wait while the running one reallocates. On the audio
                // thread the engine builder does that, so that the block allocates nothing.
                const int quality = program->GetValue(index).ToInt();
                if (target == engine && target->GetQuality() != quality) {
                    if (OnAudioThread()) {
                        RequestEngineRebuild();
                    } else {
                        RebuildEngine(quality, target->Is64Bit());
                    }
                } else if (target != engine) {
                    target->SetQuality(quality);  // the engine being built, not yet running
                }
                break;
            }
            case kDryLevelEnable:
                target->SetDryOn(program->GetValue(index).ToBool());
                break;
            case kWetLevelEnable:
                target->SetWetOn(program->GetValue(index).ToBool());
                break;
            case kBitDepth: {
                const int bitDepth = x != 0.0f ? 1 : 0;
                if (!bitDepthSwitching && target == engine && target->Is64Bit() != bitDepth) {
                    if (OnAudioThread()) {
                        RequestEngineRebuild();
                    } else {
                        RebuildEngine(target->GetQuality(), bitDepth);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    if (index >= 0 && index < HostParameterMailbox::kSlots) {
        publishedValues[index].store(n, std::memory_order_relaxed);
    }
    editorChanges.Mark(index);
    if (effectEditor != nullptr) effectEditor->setParameter(index, n);
}

void Naldor_vst::SetPrecision(int bitDepth) {
    SetParameterValue(kBitDepth, bitDepth != 0 ? 1.0f : 0.0f);
}

void Naldor_vst::RequestEngineRebuild() {
    // The builder reads the program under parameterLock, which this thread holds: it builds
    // once this change is complete, from the values then current.
    if (!rebuildWanted.exchange(true)) builderWake.release();
}

void Naldor_vst::RunEngineBuilder() {
    for (;;) {
        builderWake.acquire();
        if (builderStop.load()) return;
        BuildRequestedEngine();
    }
}

void Naldor_vst::BuildRequestedEngine() {
    if (!rebuildWanted.exchange(false)) return;
    ParameterSection lock(*this);
    // A resume builds the engine from the program anyway; a change the engine already matches
    // (the request was overtaken by a control thread) builds nothing.
    if (engine == nullptr || !engineReady) return;
    const int quality = currentPreset->GetValue(kQuality).ToInt();
    const int bitDepth = currentPreset->GetValue(kBitDepth).ToBool() ? 1 : 0;
    if (engine->GetQuality() != quality || engine->Is64Bit() != bitDepth) RebuildEngine(quality, bitDepth);
}

void Naldor_vst::RebuildEngine(int quality, int bitDepth) {
    CReverbBase* fresh = nullptr;
    // The running engine's rate and block size stay put while parameterLock is held: only
    // setSampleRate and setBlockSize change them, and they take that lock first.
    if (!CreateEngine(&fresh, engine->GetSampleRate(), engine->GetBlockSize(), quality, bitDepth)) {
        // As when the precision factory fails: no engine is left, audio passes through until
        // the next resume builds one.
        CReverbBase* old = nullptr;
        {
            CScopedLock processing(processLock);
            std::swap(old, engine);
            audioEngine.store(nullptr);
        }
        delete old;
        return;
    }
    std::unique_ptr<CReverbBase> owner(fresh);  // until it is handed over
    {
        FlagScope switching(bitDepthSwitching);
        engineUnderConstruction = fresh;
        struct Done {
            CReverbBase*& target;
            ~Done() { target = nullptr; }
        } done{engineUnderConstruction};
        PushAllParameters();
    }
    // Reset applies the settings just handed over here, on this thread, rather than in the
    // new engine's first block on the audio thread. It is silent anyway.
    fresh->Reset();
    // Processing is never kept out: the audio thread takes the new engine at its next block,
    // and the old one goes once no block can be using it any more.
    CReverbBase* old = engine;
    engine = owner.release();
    audioEngine.store(engine);
    WaitForBlocksInProgress();
    delete old;
}

void Naldor_vst::BeforeParameterChange(int index, float* value) {
    if (value == nullptr || (index != kCrossLoMid && index != kCrossMidHi)) return;
    CPreset* p = currentPreset;
    const bool dragging = effectEditor != nullptr && effectEditor->IsCrossoverControlFocused();
    if (index == kCrossLoMid) {
        p->SetNormalized(kCrossLoMid, *value);
        const float a = p->ToNormalized(kCrossDisp1, p->GetValue(kCrossLoMid));
        const float b = p->ToNormalized(kCrossDisp2, p->GetValue(kCrossMidHi));
        if (dragging) return;
        if (a > b - kCrossoverGap) {
            p->SetNormalized(kCrossDisp1, b - kCrossoverGap);
            *value = p->ToNormalized(kCrossLoMid, p->GetValue(kCrossDisp1));
        }
    } else {
        p->SetNormalized(kCrossMidHi, *value);
        const float a = p->ToNormalized(kCrossDisp2, p->GetValue(kCrossMidHi));
        const float b = p->ToNormalized(kCrossDisp1, p->GetValue(kCrossLoMid));
        if (dragging) return;
        if (b + kCrossoverGap > a) {
            p->SetNormalized(kCrossDisp2, b + kCrossoverGap);
            *value = p->ToNormalized(kCrossMidHi, p->GetValue(kCrossDisp2));
        }
    }
}
