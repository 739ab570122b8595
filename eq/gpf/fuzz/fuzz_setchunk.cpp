// Host chunks as hosts and project files hand them over: any bytes, as a program or a bank. A chunk
// that was refused leaves every program as it was; one that was taken must read back as the effect
// writes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eq/gpf/fuzz/FuzzPlugin.h"

namespace {
std::string BankChunk(GenericPluginFramework::GPFTestPlugin* plugin) {
    void* out = nullptr;
    const VstInt32 size = plugin->getChunk(&out, false);
    return out != nullptr ? std::string(static_cast<const char*>(out), static_cast<size_t>(size))
                          : std::string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* plugin = gpffuzz::Plugin();
    const bool isPreset = size > 0 && (data[size - 1] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string before = BankChunk(plugin);
    const VstInt32 taken = plugin->setChunk(bytes.data(), static_cast<VstInt32>(bytes.size()), isPreset);
    if (taken < 0 || static_cast<size_t>(taken) > size) std::abort();
    // A refused chunk changes no program.
    if (taken == 0 && BankChunk(plugin) != before) std::abort();
    void* out = nullptr;
    const VstInt32 written = plugin->getChunk(&out, isPreset);
    if (written <= 0 || out == nullptr) std::abort();
    // What was written is read back whole.
    std::string again(static_cast<const char*>(out), static_cast<size_t>(written));
    if (plugin->setChunk(again.data(), written, isPreset) != written) std::abort();
    return 0;
}
