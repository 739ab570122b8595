/*
 * Implements a small stereo gain effect whose known parameters, programs and change counters give
 * the framework something to be tested against. Init builds the programs first and then hands an
 * algorithm to the base class. Parameter changes reach the algorithm through ParameterChanged,
 * which turns them into one linear gain held in an atomic, and Process reads that gain for each
 * block. Names and capabilities come from the embedded configuration string.
 */
#include "eq/gpf/testplugin/GPFTestPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "eq/gpf/GPFEmbeddedConfig.h"
#include "platform/os/typed_number.h"

// The keys are looked up by the exact text used below, and the capability keys by the text the
// host asks for, so renaming one changes the answer.
GPF_DEFINE_EMBEDDED_CONFIGURATION(
    "effectName=GPFTest,productString=GPF Framework Test,shortVendorString=GPF TESTS,1in1out=1,1in2out=1,"
    "2in1out=-1,2in2out=1,receiveVstEvents=1,receiveVstMidiEvents=-1,canMono=1,uniqueID=GPFt,")

namespace GenericPluginFramework {

using namespace GPFTestParams;

float GPFTestDbScaler::ToPlain(GPFScaledFloat*, float normalized) {
    return GPFLinearMap(normalized, min, max);
}

// Clamps before scaling, so typed or automated values outside the range land on 0 or 1. With
// -24..12, 0 dB gives 24 / 36 = 0.667.
float GPFTestDbScaler::ToNormalized(GPFScaledFloat*, float plain) {
    const float v = std::fmin(std::fmax(plain, min), max);
    return (v - min) / (max - min);
}

// The caller's buffer must hold 64 characters. The sign is written for positive values too, so 6
// reads "+6.0".
void GPFTestDbScaler::Format(GPFScaledFloat* parameter, char* text) {
    std::snprintf(text, 64, "%+.1f", static_cast<double>(parameter->GetValue()));
}

int32_t GPFTestDbScaler::Parse(GPFScaledFloat* parameter, const char* text) {
    // Read as the product's parameters read typed numbers (a decimal comma, refused "1,000").
    const std::optional<double> value = platform::os::ParseTypedNumber(text, {"dB"});
    // Text that is no number returns 0 and leaves the parameter as it was.
    if (!value) return 0;
    parameter->SetValue(static_cast<float>(*value));
    return 1;
}

void GPFTestAlgorithm::ParameterChanged(int32_t index, GPFVstPreset* program, int32_t) {
    // Counted before the null check, so a change that comes without a program is still recorded.
    changes.fetch_add(1);
    lastIndex.store(index);
    if (program == nullptr) return;
    // The gain is worked out anew from the whole program, whichever index changed. Gain 6 and Trim
    // 0 give 10^(6 / 20) = 1.995; Mute overrides both with 0.
    const float db = program->GetValue(kGain) + program->GetValue(kTrim);
    const bool mute = program->GetValueRounded(kMute) != 0;
    gain_.store(mute ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0)));
    mode_.store(program->GetValueRounded(kMode));
}

void GPFTestAlgorithm::Process(float** inputs, float** outputs, int32_t frames) {
    // Loaded once, so a whole block uses one gain and a change from another thread takes effect at
    // a later block. Relaxed order is enough because no other data depends on this value.
    const float gain = gain_.load(std::memory_order_relaxed);
    for (int32_t c = 0; c < GetNumOutputs(); ++c) {
        // An output with no matching input is filled with silence, so no old samples stay in the
        // buffer.
        const float* in = c < GetNumInputs() ? inputs[c] : nullptr;
        float* out = outputs[c];
        for (int32_t i = 0; i < frames; ++i) out[i] = in != nullptr ? in[i] * gain : 0.0f;
    }
}

GPFTestPlugin::GPFTestPlugin(audioMasterCallback audioMaster) : GPFAudioEffectX(audioMaster) {}

GPFTestPlugin::~GPFTestPlugin() {
    // Called while this class is still whole: from the base destructor, virtual calls would no
    // longer reach its overrides.
    CloseOnce();
}

bool GPFTestPlugin::getEffectName(char* name) {
    return GPFGetEmbeddedString("effectName", name, kVstMaxEffectNameLen + 1);
}

bool GPFTestPlugin::getProductString(char* text) {
    return GPFGetEmbeddedString("productString", text, kVstMaxProductStrLen + 1);
}

VstInt32 GPFTestPlugin::canDo(char* text) {
    int32_t answer = 0;
    // A null text or a key not in the configuration answers 0, which to a VST host means "don't
    // know"; -1 is a plain no.
    return text != nullptr && GPFGetEmbeddedLong(text, &answer) ? answer : 0;
}

CommonResult GPFTestPlugin::Init() {
    int32_t id = kGPFTestUniqueId;
    GPFGetEmbeddedFourCharCode("uniqueID", &id);
    setUniqueID(id);
    setNumInputs(2);
    setNumOutputs(2);
    canMono(true);
    canProcessReplacing(true);
    programsAreChunks(true);
    SetChunkVersion(256);
    SetMinChunkVersion(256);
    SetMaxChunkVersion(409);
    SetSoftBypassSupport(false);
    if (CreatePresets() == 0) return CommonCode::OutOfMemory;
    auto* algorithm = new GPFTestAlgorithm(this, getSampleRate(), 2, 2);
    const CommonResult rc = algorithm->Init();
    if (rc < 0) {
        // Not yet handed over by SetAlgorithm, so it has to be deleted here.
        delete algorithm;
        return rc;
    }
    SetAlgorithm(algorithm, 0);
    return 0;
}

int32_t GPFTestPlugin::CreatePresets() {
    if (!GPFAudioEffectX::CreatePresets()) return 0;
    // The host is given the public count, which leaves out private parameters such as View.
    SetProgramAndParameterCounts(kGPFTestProgramCount, kPublicCount);

    GPFVstPreset working(true);
    auto* gain = new GPFScaledFloat(kGain, 0.0f, -24.0f, 12.0f, "Gain", "dB", "%2.1f", "%f", 69);
    gain->SetScaler(new GPFTestDbScaler());
    working.AddParameter(gain);
    working.AddParameter(new GPFOnOffValue(kMute, 0, 0, 1, "Mute", "", "%1d", "%d", 69));
    working.AddParameter(
        new GPFStdParameter<int32_t>(kMode, 1, 0, 3, "Mode", "", "%d", "%d", 69 | kGPFParamDeferred));
    working.AddParameter(
        new GPFStdParameter<float>(kTrim, 0.0f, -6.0f, 6.0f, "Trim", "dB", "%1.1f", "%f",
                                   kGPFParamPublic | kGPFParamGlobal | kGPFParamAutomatable));
    working.AddParameter(new GPFStdParameter<float>(kDepth, 0.5f, 0.0f, 1.0f, "Depth", "", "%1.2f", "%f",
                                                    69 | kGPFParamNoReset));
    working.AddParameter(new GPFStdParameter<int32_t>(kView, 0, 0, 7, "View", "", "%d", "%d",
                                                      kGPFParamPrivate | kGPFParamNoChunk));
    working.AddParameter(
        new GPFStdParameter<float>(kZoom, 0.5f, 0.0f, 1.0f, "Zoom", "", "%1.2f", "%f", kGPFParamPrivate));
    working.AddParameter(new GPFStdParameter<float>(kStored, 5.0f, 0.0f, 10.0f, "Stored", "", "%1.1f", "%f",
                                                    kGPFParamPrivate | kGPFParamStoreFloat));

    struct Factory {
        const char* name;
        float gain;
        int32_t mode;
        float zoom;
    };
    // The table is sized by kGPFTestProgramCount: raising that without adding rows would leave
    // entries with a null name.
    static const Factory kFactory[kGPFTestProgramCount] = {
        {"Unity", 0.0f, 1, 0.5f}, {"Quiet", -12.0f, 0, 0.25f}, {"Loud", 6.0f, 2, 0.75f}};
    // One working preset serves all rounds, so Gain, Mode and Zoom are set each time, while Mute,
    // Trim and the rest keep the defaults given above.
    for (const Factory& f : kFactory) {
        working.SetName(f.name);
        working.SetValue(kGain, f.gain);
        working.SetValue(kMode, static_cast<float>(f.mode));
        working.SetValue(kZoom, f.zoom);
        if (programs_->Add(working) == 0) return 0;
    }
    return 1;
}

}  // namespace GenericPluginFramework
