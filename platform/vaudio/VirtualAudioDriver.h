#pragma once
// Access to the PC-side virtual audio driver: enumerate the device interfaces of its class and
// send it one-byte device I/O control requests. The panel drives the driver only through
// these calls; Linux has no such driver, so the system back end finds none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::vaudio {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    bool isNull() const;
};

// Device-interface class of the virtual audio driver.
inline constexpr Guid kDriverInterfaceClass{
    0xB61DEDAC, 0x3AEF, 0x4B49, {0xA4, 0xE7, 0xBA, 0xC5, 0xDA, 0x87, 0x5A, 0x35}};

// The platform's control-code rule: device type, access, function and transfer method.
constexpr uint32_t ctlCode(uint32_t deviceType, uint32_t function, uint32_t method, uint32_t access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}
inline constexpr uint32_t kFileDeviceUnknown = 0x22;
inline constexpr uint32_t kMethodBuffered = 0;
inline constexpr uint32_t kFileAnyAccess = 0;

namespace ioctl {
inline constexpr uint32_t kMusicVolume = ctlCode(kFileDeviceUnknown, 0x803, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kAuxVolume = ctlCode(kFileDeviceUnknown, 0x804, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kDryVolume = ctlCode(kFileDeviceUnknown, 0x805, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kWetVolume = ctlCode(kFileDeviceUnknown, 0x806, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kRecordVolume = ctlCode(kFileDeviceUnknown, 0x807, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kStereoMixSwitch =
    ctlCode(kFileDeviceUnknown, 0x808, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t kAuxMixSwitch = ctlCode(kFileDeviceUnknown, 0x809, kMethodBuffered, kFileAnyAccess);
}  // namespace ioctl

// The present devices of one interface class, walked by index.
class DeviceInfoSet {
public:
    virtual ~DeviceInfoSet() = default;
    // False once `index` is past the last device.
    virtual bool hasDevice(size_t index) const = 0;
    virtual std::optional<std::string> friendlyName(size_t index) const = 0;
    virtual std::optional<std::string> deviceDescription(size_t index) const = 0;
    // The path of the device's first interface of the class; empty when that cannot be had.
    virtual std::optional<std::string> interfacePath(size_t index) const = 0;
};

// One opened interface path.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;
    // A synchronous request with `length` input bytes and no output buffer.
    virtual bool ioControl(uint32_t code, const uint8_t* data, size_t length) = 0;
};

class DriverAccess {
public:
    virtual ~DriverAccess() = default;
    // Null when the class cannot be enumerated.
    virtual std::unique_ptr<DeviceInfoSet> presentInterfaces(const Guid& interfaceClass) = 0;
    // Null when the path cannot be opened for reading and writing.
    virtual std::unique_ptr<DeviceFile> open(const std::string& path) = 0;
};

// The system back end. No Linux driver offers the class, so it always finds an empty set
// and opens nothing: the panel then works with the USB interface alone.
class SystemDriverAccess final : public DriverAccess {
public:
    std::unique_ptr<DeviceInfoSet> presentInterfaces(const Guid& interfaceClass) override;
    std::unique_ptr<DeviceFile> open(const std::string& path) override;
};

}  // namespace platform::vaudio
