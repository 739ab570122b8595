// The test plug-in with its framework editor, for vsthost's editor command and the X11 tests.
#include "eq/gpf/GPFEntry.h"
#include "eq/gpf/gui/testplugin/GPFTestEditor.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) GenericPluginFramework::GPFTestPluginWithEditor(audioMaster);
}

int32_t PluginProcessAttach() {
    return 0;
}
void PluginProcessDetach() {}

GPF_DEFINE_PLUGIN_MAIN()
