// The plug-in's only export, `main`, and the factory it calls: the effect with its editor.
#include <new>

#include "platform/vst2/PluginEntry.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) Naldor_vst(audioMaster, &Naldor_Reverb::CreateNaldorEditor);
}

VST2_STANDARD_MAIN()
