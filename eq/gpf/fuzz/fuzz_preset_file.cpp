// Preset files (".gpf": a bare program body) with any content.
#include <cstddef>
#include <cstdint>

#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/fuzz/FuzzPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GenericPluginFramework::GPFLoadPresetBytes(gpffuzz::Plugin(), data, static_cast<int32_t>(size));
    return 0;
}
