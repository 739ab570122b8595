// One initialised test plug-in for a fuzzer's whole run; its settings live in a scratch folder that
// goes at exit, and it is never closed (closing would write them).
#pragma once

#include "eq/gpf/fuzz/FuzzScratch.h"
#include "eq/gpf/testplugin/GPFTestPlugin.h"

namespace gpffuzz {

inline VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline GenericPluginFramework::GPFTestPlugin* Plugin() {
    static GenericPluginFramework::GPFTestPlugin* plugin = [] {
        UseScratchConfigFolder("gpf-fuzz");
        auto* p = new GenericPluginFramework::GPFTestPlugin(&Host);
        p->Initialize();
        p->setSampleRate(44100.0f);
        p->setBlockSize(64);
        p->resume();
        return p;
    }();
    return plugin;
}

}  // namespace gpffuzz
