// One initialised test plug-in for a fuzzer's whole run; it reads its settings from a scratch folder
// and is never closed (closing would write them).
#pragma once

#include "eq/gpf/fuzz/FuzzScratch.h"
#include "eq/gpf/testplugin/GPFTestPlugin.h"

namespace gpffuzz {

inline VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline GenericPluginFramework::GPFTestPlugin* Plugin() {
    static GenericPluginFramework::GPFTestPlugin* plugin = [] {
        ScratchFolder& settings = UseScratchConfigFolder("gpf-fuzz");
        auto* p = new GenericPluginFramework::GPFTestPlugin(&Host);
        p->Initialize();
        settings.Remove();
        p->setSampleRate(44100.0f);
        p->setBlockSize(64);
        p->resume();
        return p;
    }();
    return plugin;
}

}  // namespace gpffuzz
