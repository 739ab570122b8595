/*
 * Implements the system back end, whose device set is empty and whose open yields no file,
 * together with the all-zero test for a Guid.
 */
#include "platform/vaudio/VirtualAudioDriver.h"

namespace platform::vaudio {

bool Guid::isNull() const {
    if (data1 || data2 || data3) return false;
    for (uint8_t b : data4)
        if (b) return false;
    return true;
}

namespace {
class EmptySet final : public DeviceInfoSet {
public:
    bool hasDevice(size_t) const override { return false; }
    std::optional<std::string> friendlyName(size_t) const override { return std::nullopt; }
    std::optional<std::string> deviceDescription(size_t) const override { return std::nullopt; }
    std::optional<std::string> interfacePath(size_t) const override { return std::nullopt; }
};
}  // namespace

std::unique_ptr<DeviceInfoSet> SystemDriverAccess::presentInterfaces(const Guid&) {
    // An empty set rather than null, because null would tell the caller that the enumeration
    // itself failed.
    return std::make_unique<EmptySet>();
}

std::unique_ptr<DeviceFile> SystemDriverAccess::open(const std::string&) {
    return nullptr;
}

}  // namespace platform::vaudio
