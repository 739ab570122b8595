#include "eq/gpf/GPFEntry.h"

#include "eq/gpf/GPFAudioEffectX.h"

namespace GenericPluginFramework {

void* g_GPFModuleHandle = nullptr;

namespace {
// The library's load hook stands in for the Windows entry function: it records the module and asks
// the product's attach hook. A Linux library cannot refuse its own load, so a refusal makes `main`
// return no effect instead.
int32_t g_attachResult = 0;

__attribute__((constructor)) void GPFLibraryLoaded() {
    g_GPFModuleHandle = reinterpret_cast<void*>(&GPFLibraryLoaded);
    g_attachResult = PluginProcessAttach();
}

__attribute__((destructor)) void GPFLibraryUnloaded() {
    PluginProcessDetach();
}
}  // namespace

AEffect* GPFPluginMain(audioMasterCallback audioMaster, AudioEffect* (*factory)(audioMasterCallback)) {
    AudioEffect* created = nullptr;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        if (g_attachResult != 0) return CommonCode::Fail;
        if (audioMaster == nullptr || vst2::askHostVersion(audioMaster) == 0) return CommonCode::Unexpected;
        created = factory != nullptr ? factory(audioMaster) : nullptr;
        if (created == nullptr) return CommonCode::OutOfMemory;
        auto* effect = dynamic_cast<GPFAudioEffectX*>(created);
        if (effect == nullptr) return CommonCode::OutOfMemory;
        return effect->Initialize();
    });
    if (rc < 0) {
        delete created;
        return nullptr;
    }
    return created->getAeffect();
}

}  // namespace GenericPluginFramework
