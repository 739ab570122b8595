// One initialised test plug-in for a fuzzer's whole run; its settings live in a temporary folder and
// it is never closed (closing would write them).
#pragma once

#include <cstdlib>
#include <string>

#include "eq/gpf/testplugin/GPFTestPlugin.h"

namespace gpffuzz {

inline VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline GenericPluginFramework::GPFTestPlugin* Plugin() {
    static GenericPluginFramework::GPFTestPlugin* plugin = [] {
        char folder[] = "/tmp/gpf-fuzz-XXXXXX";
        if (mkdtemp(folder) != nullptr) setenv("XDG_CONFIG_HOME", folder, 1);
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
