#pragma once
// Arrival and removal of HID interfaces, from udev's hidraw events: the Linux counterpart of
// the device-interface notifications a window registers for. Events are reported from a
// thread of the monitor's own, after udev has finished with the device node (so an arrived
// device can be opened at once).
#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

struct udev;
struct udev_monitor;

namespace platform::hid {

enum class HotplugEvent { Arrival, Removal };

// "add" and "remove" are the two actions that matter; every other udev action is none.
std::optional<HotplugEvent> hotplugEventForAction(std::string_view action);

class HidHotplugMonitor {
public:
    using Callback = std::function<void(HotplugEvent)>;

    explicit HidHotplugMonitor(Callback callback) : callback_(std::move(callback)) {}
    ~HidHotplugMonitor() { stop(); }
    HidHotplugMonitor(const HidHotplugMonitor&) = delete;
    HidHotplugMonitor& operator=(const HidHotplugMonitor&) = delete;

    // Starts listening; true when it listens (also when it already did). False when udev
    // cannot be reached, e.g. in a container without it: then no event ever comes.
    bool start();
    void stop();
    bool running() const { return thread_.joinable(); }

private:
    void run(::udev* udev, ::udev_monitor* monitor);

    Callback callback_;
    std::thread thread_;
    int wakeFd_ = -1;  // eventfd that ends the thread's wait
};

}  // namespace platform::hid
