#pragma once
// Device arrival and removal for the panel's window, from udev's hidraw events: each becomes
// the device-change message (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE) posted to the
// registered window.
#include "panel/core/PanelContext.h"
#include "platform/hid/hidapi/HidHotplugMonitor.h"

#include <mutex>

namespace panel::qt {

class UdevDeviceNotifier final : public core::DeviceNotifier {
public:
    UdevDeviceNotifier();
    ~UdevDeviceNotifier() override { unregisterWindow(); }

    void registerWindow(host::DialogHost& window) override;
    // Stops posting; call before the window goes away.
    void unregisterWindow();
    bool listening() const { return monitor_.running(); }

private:
    void post(platform::hid::HotplugEvent event);

    std::mutex mutex_;
    host::DialogHost* window_ = nullptr;
    platform::hid::HidHotplugMonitor monitor_;
};

}  // namespace panel::qt
