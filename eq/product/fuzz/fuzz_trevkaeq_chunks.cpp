// Host chunks and preset-file bodies into the equalizer: the first byte chooses program chunk, bank
// chunk or preset body; whatever comes in, nothing may crash, hang or leave a non-finite value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/fuzz/FuzzScratch.h"
#include "eq/product/TrevkaEQPlugin.h"

using namespace GenericPluginFramework;

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TrevkaEQPlugin* Effect() {
    static TrevkaEQPlugin* effect = [] {
        auto* e = new TrevkaEQPlugin(&Host);
        if (e->Initialize() < 0) std::abort();
        gpffuzz::UseScratchConfigFolder("fuzz-trevkaeq").Remove();  // read; never closed, so never written
        e->setSampleRate(48000.0f);
        e->setBlockSize(64);
        e->resume();
        return e;
    }();
    return effect;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The effect's preference store goes to a scratch folder, never the user's.
    gpffuzz::UseScratchConfigFolder("fuzz-trevkaeq");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    TrevkaEQPlugin* effect = Effect();
    std::vector<uint8_t> body(data + 1, data + size);
    switch (data[0] % 3) {
        case 0:
            effect->setChunk(body.data(), static_cast<VstInt32>(body.size()), true);
            break;
        case 1:
            effect->setChunk(body.data(), static_cast<VstInt32>(body.size()), false);
            break;
        default:
            GPFLoadPresetBytes(effect, body.data(), static_cast<int32_t>(body.size()));
            break;
    }
    // Whatever was read must leave the program usable and the audio finite.
    float left[64], right[64], outL[64], outR[64];
    for (int i = 0; i < 64; ++i) left[i] = right[i] = (i % 7) * 0.1f - 0.3f;
    float* in[2] = {left, right};
    float* out[2] = {outL, outR};
    effect->processReplacing(in, out, 64);
    for (int i = 0; i < 64; ++i)
        if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) std::abort();
    for (int i = 0; i < effect->getAeffect()->numParams; ++i) {
        const float v = effect->getParameter(i);
        if (!(v >= 0.0f && v <= 1.0f)) std::abort();
        char text[256];
        effect->getParameterDisplay(i, text);
    }
    return 0;
}
