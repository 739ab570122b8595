/*
 * Queries the host's version first, and only a non-zero answer lets the factory run and its
 * effect's record go back.
 */
#include "platform/vst2/PluginEntry.h"

namespace vst2 {

VstIntPtr askHostVersion(audioMasterCallback audioMaster) {
    // A null callback counts as version 0, so standardEntry returns before calling the factory.
    return audioMaster != nullptr ? audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) : 0;
}

AEffect* standardEntry(audioMasterCallback audioMaster, AudioEffect* (*factory)(audioMasterCallback)) {
    if (factory == nullptr || askHostVersion(audioMaster) == 0) return nullptr;
    try {
        AudioEffect* effect = factory(audioMaster);
        return effect != nullptr ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vst2
