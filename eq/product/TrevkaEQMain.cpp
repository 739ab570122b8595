// The TrevkaEQ library: the product's three entry functions and `main`.
#include <new>

#include "eq/gpf/GPFEntry.h"
#include "eq/product/TrevkaEQPlugin.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) GenericPluginFramework::TrevkaEQPlugin(audioMaster);
}

int32_t PluginProcessAttach() {
    return 0;
}
void PluginProcessDetach() {}

GPF_DEFINE_PLUGIN_MAIN()
