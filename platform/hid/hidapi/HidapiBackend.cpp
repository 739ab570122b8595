/*
 * Implements the HID layer on hidapi: enumerate() copies hidapi's linked list into plain structs,
 * and open() wraps a device handle in a connection that closes it when destroyed. Whether the
 * device numbers its reports is read once, at opening, and kept with the connection. The backend's
 * destructor shuts hidapi down, so connections must be gone before it.
 */
#include "platform/hid/hidapi/HidapiBackend.h"

#include "platform/hid/hidapi/ReportFraming.h"
#include "platform/hid/pembri_api.h"

#include <hidapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::hid {

namespace {

// hidraw shows each device's report descriptor in sysfs; reading it there works with every
// hidapi version. Descriptors are at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
bool readUsesReportIds(const std::string& devicePath) {
    const std::filesystem::path node(devicePath);
    // For "/dev/hidraw3" this gives "/sys/class/hidraw/hidraw3/device/report_descriptor".
    const std::filesystem::path file =
        std::filesystem::path("/sys/class/hidraw") / node.filename() / "device" / "report_descriptor";
    std::ifstream in(file, std::ios::binary);
    // An unreadable descriptor counts as having no report IDs, so input reports then get a 0 put
    // in front.
    if (!in) return false;
    std::vector<uint8_t> descriptor(4096);
    in.read(reinterpret_cast<char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
    // A descriptor shorter than the buffer ends the read early; gcount() keeps the unused zero
    // bytes out of the parse.
    return descriptorUsesReportIds(descriptor.data(), static_cast<size_t>(in.gcount()));
}

class HidapiConnection final : public HidConnection {
public:
    HidapiConnection(hid_device* device, bool numbered) : device_(device), numbered_(numbered) {}
    ~HidapiConnection() override { hid_close(device_); }
    int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        return hid_read_timeout(device_, buffer, capacity, timeoutMs);
    }
    int write(const uint8_t* buffer, size_t length) override { return hid_write(device_, buffer, length); }
    bool numberedReports() const override { return numbered_; }

private:
    hid_device* device_;
    bool numbered_;
};

}  // namespace

HidapiBackend::HidapiBackend() {
    hid_init();
}

HidapiBackend::~HidapiBackend() {
    hid_exit();
}

std::vector<HidInterfaceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId) {
    std::vector<HidInterfaceInfo> list;
    hid_device_info* all = hid_enumerate(vendorId, productId);
    // Entries without a path are left out, since open() could not use them. The path is copied
    // into a std::string, so the list can be freed afterwards.
    for (hid_device_info* d = all; d; d = d->next)
        if (d->path) list.push_back(HidInterfaceInfo{d->path, d->usage_page, d->interface_number});
    hid_free_enumeration(all);
    return list;
}

std::unique_ptr<HidConnection> HidapiBackend::open(const std::string& path) {
    hid_device* device = hid_open_path(path.c_str());
    if (!device) {
        // The panel itself stays silent and waits; say why, most often a missing udev rule.
        const wchar_t* why = hid_error(nullptr);
        std::fprintf(stderr, "%s: %ls\n", PEMBRI_LIBRARY_FILE_NAME,
                     why ? why : L"the device cannot be opened");
        return nullptr;
    }
    return std::make_unique<HidapiConnection>(device, readUsesReportIds(path));
}

}  // namespace platform::hid
