#pragma once
// A scriptable virtual audio driver for tests: a list of interfaces with names and paths,
// switches that make a step fail, and a log of every request that reached a path.
#include "platform/vaudio/VirtualAudioDriver.h"

#include <vector>

namespace platform::vaudio {

class SimulatedDriver final : public DriverAccess {
public:
    struct Interface {
        std::optional<std::string> friendlyName;
        std::optional<std::string> description;
        std::string path;
        bool interfaceFails = false;  // the interface (or its path) cannot be had
        bool openFails = false;
        bool requestFails = false;
    };
    struct Request {
        std::string path;
        uint32_t code;
        std::vector<uint8_t> data;
        bool operator==(const Request&) const = default;
    };

    std::vector<Interface> interfaces;
    bool enumerationFails = false;
    std::vector<Request> log;

    // Adds an interface named `name` at "/dev/zelvo/<name>" (or `path`).
    Interface& add(const std::string& name, std::string path = {});

    std::unique_ptr<DeviceInfoSet> presentInterfaces(const Guid& interfaceClass) override;
    std::unique_ptr<DeviceFile> open(const std::string& path) override;
};

}  // namespace platform::vaudio
