/*
 * Builds the ready-to-use test plug-in and the big-endian byte strings that tests compare or load.
 * MakePlugin resets the shared host before the plug-in is constructed on it, and returns null if
 * Initialize fails, so callers check the pointer first.
 */
#include "eq/gpf/tests/GPFTestHost.h"

#include <cstring>

namespace gpftest {

// folder_ is declared before env_ and so already exists when its path is read here.
ScopedConfig::ScopedConfig() : env_("XDG_CONFIG_HOME", folder_.path().string()) {}

std::unique_ptr<GenericPluginFramework::GPFTestPlugin> MakePlugin(int32_t block, bool resume) {
    testsupport::ResetHost(64, 64);
    auto plugin = std::make_unique<GenericPluginFramework::GPFTestPlugin>(&HostCallback);
    if (plugin->Initialize() < 0) return nullptr;
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(block);
    if (resume) plugin->resume();
    return plugin;
}

Bytes& Bytes::be(int32_t v) {
    // Shifting the unsigned value avoids sign extension; 1 becomes 00 00 00 01.
    const auto u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
    data.append(b, 4);
    return *this;
}

Bytes& Bytes::raw(const std::string& text) {
    data += text;
    return *this;
}

Bytes& Bytes::f(float v) {
    // Copies the bit pattern, not the number: 1.0f is written as 3F 80 00 00.
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return be(bits);
}

}  // namespace gpftest

// The test executable links the entry: it needs the product hooks too.
int32_t PluginProcessAttach() {
    return 0;
}
void PluginProcessDetach() {}
