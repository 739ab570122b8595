#pragma once
// What the device-control library needs of the operating system's HID layer: list the
// interfaces of a vendor and product, open one, read and write its reports. The real back end
// is hidapi on hidraw; tests put a scripted one in its place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::hid {

struct HidInterfaceInfo {
    std::string path;          // what open() takes, e.g. "/dev/hidraw3"
    uint16_t usagePage = 0;    // top-level usage page of the interface's report descriptor
    int interfaceNumber = -1;  // USB interface number, -1 when unknown
};

class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Reads one input report as the system hands it over (with the report-ID byte only when
    // the device numbers its reports). Returns its length, 0 on timeout, -1 when the device
    // is gone or broken.
    virtual int read(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
    // Writes one output report; buffer[0] is the report ID (0: the device numbers none).
    // Returns the bytes written or -1.
    virtual int write(const uint8_t* buffer, size_t length) = 0;
    // Whether the device's report descriptor declares report IDs.
    virtual bool numberedReports() const = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidInterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
    virtual std::unique_ptr<HidConnection> open(const std::string& path) = 0;
};

}  // namespace platform::hid
