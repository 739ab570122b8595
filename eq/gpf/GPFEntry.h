// The outer shell of a plug-in library on the framework: `main` (GPF_DEFINE_PLUGIN_MAIN) and the
// library's load and unload hooks. The product supplies createEffectInstance, PluginProcessAttach and
// PluginProcessDetach.
#pragma once

#include <cstdint>

#include "platform/vst2/PluginEntry.h"

// Supplied by the product: 0 lets the library load.
int32_t PluginProcessAttach();
void PluginProcessDetach();

namespace GenericPluginFramework {

// The library-wide module handle (the library's own address range; read by resource loading).
extern void* g_GPFModuleHandle;

// main's steps: host version, factory, type check, Initialize; null (and nothing left) on any failure.
AEffect* GPFPluginMain(audioMasterCallback audioMaster, AudioEffect* (*factory)(audioMasterCallback));

}  // namespace GenericPluginFramework

// Defines `main`, and the library's load and unload hooks that call the product's attach and detach.
#define GPF_DEFINE_PLUGIN_MAIN()                                                            \
    VST2_PLUGIN_MAIN(audioMaster) {                                                         \
        return ::GenericPluginFramework::GPFPluginMain(audioMaster, &createEffectInstance); \
    }
