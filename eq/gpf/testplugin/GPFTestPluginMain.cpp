// The test plug-in's library: the product's three functions and `main`.
#include "eq/gpf/GPFEntry.h"
#include "eq/gpf/testplugin/GPFTestPlugin.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) GenericPluginFramework::GPFTestPlugin(audioMaster);
}

int32_t PluginProcessAttach() {
    return 0;
}
void PluginProcessDetach() {}

GPF_DEFINE_PLUGIN_MAIN()
