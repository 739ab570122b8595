/*
 * Waits for udev events and a stop signal in one poll() and turns hidraw add and remove actions
 * into callbacks. start() creates the udev objects and hands them to the thread, which releases
 * them when its loop ends; stop() wakes the thread, joins it and only then closes the eventfd it
 * was polling.
 */
#include "platform/hid/hidapi/HidHotplugMonitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::hid {

std::optional<HotplugEvent> hotplugEventForAction(std::string_view action) {
    if (action == "add") return HotplugEvent::Arrival;
    if (action == "remove") return HotplugEvent::Removal;
    return std::nullopt;
}

bool HidHotplugMonitor::start() {
    if (running()) return true;
    udev* u = udev_new();
    if (!u) return false;
    // "udev" rather than "kernel" events: they come after the rules have set up the node.
    udev_monitor* monitor = udev_monitor_new_from_netlink(u, "udev");
    const bool ready = monitor &&
                       udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) >= 0 &&
                       udev_monitor_enable_receiving(monitor) >= 0;
    wakeFd_ = ready ? eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1;
    if (wakeFd_ < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(u);
        return false;
    }
    thread_ = std::thread(&HidHotplugMonitor::run, this, u, monitor);
    return true;
}

// Must not be called from the callback, where the thread would be joining itself.
void HidHotplugMonitor::stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    // The eventfd stays readable until it is read, so the wake-up is not lost while the thread is
    // busy in a callback.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
    wakeFd_ = -1;
}

void HidHotplugMonitor::run(udev* u, udev_monitor* monitor) {
    pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device) continue;
        const char* action = udev_device_get_action(device);
        const std::optional<HotplugEvent> event = action ? hotplugEventForAction(action) : std::nullopt;
        // action points into the device, so it is turned into an event before the device is
        // released.
        udev_device_unref(device);
        if (event && callback_) callback_(*event);
    }
    udev_monitor_unref(monitor);
    udev_unref(u);
}

}  // namespace platform::hid
