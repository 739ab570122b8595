#pragma once
// The real HID layer: hidapi on the kernel's hidraw interface.
#include "platform/hid/hidapi/HidBackend.h"

namespace platform::hid {

class HidapiBackend final : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;
    std::vector<HidInterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidConnection> open(const std::string& path) override;
};

}  // namespace platform::hid
