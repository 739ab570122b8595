// The per-user registry in place of HKEY_CURRENT_USER: one REGEDIT4 text file under
// ${XDG_CONFIG_HOME:-~/.config}, read under a shared lock and rewritten atomically (temporary
// file and rename) under an exclusive lock. Key names are case-insensitive and case-preserving,
// subkeys enumerate sorted, a key with subkeys cannot be deleted and an empty name opens the key
// itself. Names are data: they are escaped in the file and never become file-system paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

enum RegistryValueType : uint32_t { kRegSz = 1, kRegBinary = 3, kRegDword = 4 };

inline constexpr size_t kRegistryMaxKeyName = 255;
inline constexpr size_t kRegistryMaxDepth = 512;

struct RegistryValue {
    std::string name;
    uint32_t type = kRegBinary;
    std::vector<uint8_t> data;
};

class RegistryKey {
public:
    explicit RegistryKey(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The subkey of that name (case-insensitive); an empty name is this key itself.
    RegistryKey* subkey(std::string_view name);
    const RegistryKey* subkey(std::string_view name) const;
    // Opens or creates; null for a name the registry cannot hold (too long).
    RegistryKey* createSubkey(std::string_view name);
    // Refuses a missing key and a key that has subkeys.
    bool deleteSubkey(std::string_view name);
    size_t subkeyCount() const { return subkeys_.size(); }
    const RegistryKey* subkeyAt(size_t index) const {
        return index < subkeys_.size() ? subkeys_[index].get() : nullptr;
    }
    RegistryKey* subkeyAt(size_t index) { return index < subkeys_.size() ? subkeys_[index].get() : nullptr; }

    const RegistryValue* value(std::string_view name) const;
    void setValue(std::string_view name, uint32_t type, std::vector<uint8_t> data);
    const std::vector<RegistryValue>& values() const { return values_; }

private:
    std::string name_;
    std::vector<std::unique_ptr<RegistryKey>> subkeys_;  // sorted case-insensitively
    std::vector<RegistryValue> values_;
};

// The REGEDIT4 text of HKEY_CURRENT_USER. The parser skips what it cannot read; it never fails.
void parseRegistryText(std::string_view text, RegistryKey& hkcu);
std::string printRegistryText(const RegistryKey& hkcu);

class UserRegistry {
public:
    // ${XDG_CONFIG_HOME:-$HOME/.config}/user-registry.reg; nullopt without a home.
    static std::optional<std::string> filePath();
    // A missing file is an empty registry; false only when the file exists and cannot be read.
    static bool read(RegistryKey& hkcu);
    // Reads the current file, applies `change` and writes the result back atomically, all under
    // one exclusive lock. Nothing is written when `change` returns false or leaves the text as it
    // was.
    static bool update(const std::function<bool(RegistryKey& hkcu)>& change);
};

}  // namespace platform::os
