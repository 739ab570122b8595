// The per-user registry file and the registry values a store loads from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzStore.h"
#include "platform/os/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::os::RegistryKey hkcu("HKEY_CURRENT_USER");
    platform::os::parseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), hkcu);
    FuzzStore fuzz;
    fuzz.store->LoadFrom(hkcu, "Store");
    fuzz.WriteBoth();
    fuzz.store->SaveTo(hkcu, "Store");
    platform::os::printRegistryText(hkcu);
    return 0;
}
