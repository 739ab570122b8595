/*
 * Forwards hotplug events from the monitor to the registered window as device-change messages,
 * with a mutex guarding the window pointer between registration and posting.
 */
#include "panel/qt/UdevDeviceNotifier.h"

#include "panel/host/DialogHost.h"

namespace panel::qt {

UdevDeviceNotifier::UdevDeviceNotifier() : monitor_([this](platform::hid::HotplugEvent e) { post(e); }) {}

void UdevDeviceNotifier::registerWindow(host::DialogHost& window) {
    {
        std::lock_guard lock(mutex_);
        window_ = &window;
    }
    // Without udev no notification ever comes; the panel then only finds a device at start-up.
    monitor_.start();
}

void UdevDeviceNotifier::unregisterWindow() {
    // Stopped before taking the mutex, which post also needs.
    monitor_.stop();
    std::lock_guard lock(mutex_);
    window_ = nullptr;
}

void UdevDeviceNotifier::post(platform::hid::HotplugEvent event) {
    // Held through the post, so unregisterWindow cannot return while a message is still being
    // posted to its window.
    std::lock_guard lock(mutex_);
    if (!window_) return;
    window_->post(host::WM_DEVICECHANGE, event == platform::hid::HotplugEvent::Arrival
                                             ? host::DBT_DEVICEARRIVAL
                                             : host::DBT_DEVICEREMOVECOMPLETE);
}

}  // namespace panel::qt
