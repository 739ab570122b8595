// The one symbol a Linux VST 2 plug-in exports. Hosts look up `main`; C++ cannot define a function of
// that name with this signature, so the function gets an ordinary name and an asm label gives its
// symbol the name `main`. vst2_add_plugin() (CMake) hides every other symbol.
//
//   VST2_PLUGIN_MAIN(audioMaster) { ... return effect->getAeffect(); }   // own entry logic
//   VST2_STANDARD_MAIN()                                                  // the usual entry, below
#pragma once

#include "platform/vst2/AudioEffect.h"

#define VST2_EXPORT extern "C" __attribute__((visibility("default"), used))

#define VST2_PLUGIN_MAIN(hostCallback)                                                     \
    VST2_EXPORT AEffect* vst2PluginMain(audioMasterCallback hostCallback) __asm__("main"); \
    VST2_EXPORT AEffect* vst2PluginMain(audioMasterCallback hostCallback)

// Supplied by the plug-in: a new effect object for this host, or null.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

namespace vst2 {

// The usual entry: a host that answers 0 to the version query gets null and nothing is created;
// otherwise the factory's effect, whose record is returned. An exception thrown while the effect is
// built means "no effect" to the host (it must never cross into the host's C code).
AEffect* standardEntry(audioMasterCallback audioMaster, AudioEffect* (*factory)(audioMasterCallback));

// The host's answer to the version query made with a null effect, as every entry asks it first.
VstIntPtr askHostVersion(audioMasterCallback audioMaster);

}  // namespace vst2

#define VST2_STANDARD_MAIN()                                              \
    VST2_PLUGIN_MAIN(audioMaster) {                                       \
        return ::vst2::standardEntry(audioMaster, &createEffectInstance); \
    }
