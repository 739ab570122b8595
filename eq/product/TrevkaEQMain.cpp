// The TrevkaEQ library: the product's three entry functions and `main`.
#include <new>

#include "eq/gpf/GPFEntry.h"
#include "eq/product/TrevkaEQPlugin.h"
#include "eq/product/editor/TrevkaEQEditor.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    // The factory is stored on the class, not passed to the constructor, so it is set before the
    // instance exists.
    GenericPluginFramework::TrevkaEQPlugin::SetEditorFactory(&GenericPluginFramework::CreateTrevkaEQEditor);
    // A failed allocation returns null instead of throwing.
    return new (std::nothrow) GenericPluginFramework::TrevkaEQPlugin(audioMaster);
}

int32_t PluginProcessAttach() {
    return 0;
}
void PluginProcessDetach() {}

GPF_DEFINE_PLUGIN_MAIN()
