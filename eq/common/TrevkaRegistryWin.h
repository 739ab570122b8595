// The preference store bound to the per-user registry: each named store lives under
// HKEY_CURRENT_USER\Software\Trevka Works\<name>, one registry key per key of the tree with a
// "TYPE" DWORD and, for keys with a value, a "VALUE" of the value's bytes.
#pragma once

#include "eq/common/TrevkaRegistry.h"

namespace platform::os {
class RegistryKey;
}

class TrevkaRegistryWin : public TrevkaRegistry {
public:
    static CommonResult CreateInstance(IUnknown* outer, REFIID iid, void** out);
    explicit TrevkaRegistryWin(IUnknown* outer) : TrevkaRegistry(outer) {}

    CommonResult Load(const char* name, int32_t reserved) override;
    CommonResult Save(const char* name, int32_t reserved) override;

    // The two halves on a registry already read, or to be written: Load and Save add the file.
    CommonResult LoadFrom(const platform::os::RegistryKey& hkcu, const char* name);
    CommonResult SaveTo(platform::os::RegistryKey& hkcu, const char* name);

    static constexpr const char* kMakerKey = "Trevka Works";
};
