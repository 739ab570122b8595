/*
 * Plays the driver in memory: presentInterfaces hands out a copy of the scripted list, open looks
 * a path up in the live list, and the file it returns appends accepted requests to the driver's
 * log. Since the set holds a copy and the file a reference, a set may outlive the driver, but a
 * file must not be used after the driver is gone.
 */
#include "platform/vaudio/SimulatedDriver.h"

namespace platform::vaudio {

namespace {

class SimSet final : public DeviceInfoSet {
public:
    explicit SimSet(std::vector<SimulatedDriver::Interface> interfaces)
        : interfaces_(std::move(interfaces)) {}
    bool hasDevice(size_t i) const override { return i < interfaces_.size(); }
    std::optional<std::string> friendlyName(size_t i) const override {
        return hasDevice(i) ? interfaces_[i].friendlyName : std::nullopt;
    }
    std::optional<std::string> deviceDescription(size_t i) const override {
        return hasDevice(i) ? interfaces_[i].description : std::nullopt;
    }
    std::optional<std::string> interfacePath(size_t i) const override {
        if (!hasDevice(i) || interfaces_[i].interfaceFails) return std::nullopt;
        return interfaces_[i].path;
    }

private:
    std::vector<SimulatedDriver::Interface> interfaces_;
};

class SimFile final : public DeviceFile {
public:
    SimFile(SimulatedDriver& driver, std::string path, bool fails)
        : driver_(driver), path_(std::move(path)), fails_(fails) {}
    bool ioControl(uint32_t code, const uint8_t* data, size_t length) override {
        if (fails_) return false;
        // A file told to fail has returned before this line, so the log holds just the accepted
        // requests, in order of arrival.
        driver_.log.push_back({path_, code, std::vector<uint8_t>(data, data + length)});
        return true;
    }

private:
    SimulatedDriver& driver_;
    std::string path_;
    bool fails_;
};

}  // namespace

SimulatedDriver::Interface& SimulatedDriver::add(const std::string& name, std::string path) {
    if (path.empty()) path = "/dev/zelvo/" + name;
    interfaces.push_back(Interface{name, std::nullopt, std::move(path)});
    // The reference points into the vector, so the switches have to be set through it before the
    // next add, which may move the elements.
    return interfaces.back();
}

std::unique_ptr<DeviceInfoSet> SimulatedDriver::presentInterfaces(const Guid& interfaceClass) {
    if (enumerationFails) return nullptr;
    const Guid& k = kDriverInterfaceClass;
    const bool ours = interfaceClass.data1 == k.data1 && interfaceClass.data2 == k.data2 &&
                      interfaceClass.data3 == k.data3 &&
                      std::equal(std::begin(k.data4), std::end(k.data4), std::begin(interfaceClass.data4));
    return std::make_unique<SimSet>(ours ? interfaces : std::vector<Interface>{});
}

std::unique_ptr<DeviceFile> SimulatedDriver::open(const std::string& path) {
    // Paths are compared exactly; among duplicates the first match decides, even if its openFails
    // is set.
    for (const Interface& i : interfaces)
        if (i.path == path)
            return i.openFails ? nullptr : std::make_unique<SimFile>(*this, path, i.requestFails);
    return nullptr;
}

}  // namespace platform::vaudio
