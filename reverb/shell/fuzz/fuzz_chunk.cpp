// Untrusted chunks from hosts and project files: the first byte picks preset or bank, the
// rest is handed to setChunk. Every input must be refused or applied without harm.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/os/message_box.h"
#include "reverb/shell/Naldor_vst.h"

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Silent : platform::os::MessageBoxPresenter {
    void Present(const platform::os::MessageBoxRequest&,
                 const platform::os::MessageBoxAnswer& answered) override {
        if (answered) answered(platform::os::kMessageBoxIdOk);
    }
};

Naldor_vst& Effect() {
    static Silent silent;
    static Naldor_vst* effect = [] {
        setenv("XDG_DATA_HOME", "/nonexistent-kelmora-fuzz", 1);
        setenv("XDG_DATA_DIRS", "/nonexistent-kelmora-fuzz", 1);
        platform::os::SetMessageBoxPresenter(&silent);
        auto* e = new Naldor_vst(&Host);
        e->setBlockSizeAndSampleRate(64, 44100.0f);
        e->resume();
        return e;
    }();
    return *effect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Naldor_vst& effect = Effect();
    std::vector<char> chunk(data + 1, data + size);  // exact size: reads past it are caught
    effect.setChunk(chunk.empty() ? nullptr : chunk.data(), static_cast<VstInt32>(chunk.size()),
                    (data[0] & 1) != 0);
    void* out = nullptr;
    effect.getChunk(&out, (data[0] & 2) != 0);
    return 0;
}
