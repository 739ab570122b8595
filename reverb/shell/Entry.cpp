// The plug-in's only export, `main`, and the factory it calls.
#include <new>

#include "platform/vst2/PluginEntry.h"
#include "reverb/shell/Naldor_vst.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  return new (std::nothrow) Naldor_vst(audioMaster);
}

VST2_STANDARD_MAIN()
