#pragma once
// The state behind the device-control library's C functions: the one open interface, the
// monitor that delivers its input reports, and output reports.
//
// Threads: the functions are called from the panel's user-interface thread; a reader thread
// of our own waits for input reports and hands each to the monitor target. The connection is
// opened, replaced and closed only while the reader is stopped, and written only under the
// state lock, so the reader never sees it change under it. A monitor target must not call
// back into the library while it is being delivered to: such calls that would stop the reader
// are refused with 0 instead of deadlocking.
#include "platform/hid/hidapi/HidBackend.h"
#include "platform/hid/pembri_api.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::hid {

class PembriDevice {
public:
    static constexpr uint16_t kDefaultVendorId = 0x0C45;
    static constexpr uint16_t kDefaultProductId = 0x207D;
    static constexpr int kReadTimeoutMs = 100;  // how soon the reader notices a stop

    explicit PembriDevice(std::unique_ptr<HidBackend> backend);
    ~PembriDevice();  // stops the reader and closes the device
    PembriDevice(const PembriDevice&) = delete;
    PembriDevice& operator=(const PembriDevice&) = delete;

    // Finds the interface and keeps it open for output and monitoring; 1 when found.
    // A device that is still listed and healthy stays open as it is.
    int32_t findDeviceWithId(uint16_t vendorId, uint16_t productId);
    // 1 when such a device is listed; opens nothing.
    int32_t checkDeviceWithId(uint16_t vendorId, uint16_t productId);
    int32_t findDevice() { return findDeviceWithId(kDefaultVendorId, kDefaultProductId); }
    // The identifiers of the open device, 0 while none is open.
    int32_t vendorId() const;
    int32_t productId() const;
    // Sends input reports to `target` from now on; starting it again only changes the target.
    int32_t openMonitor(const PembriMonitorTarget* target);
    int32_t setMonitorMessage(uint32_t message);
    // One output report of exactly PEMBRI_REPORT_SIZE bytes; 1 when it was written.
    int32_t outputReport(const uint8_t* data, int32_t length);
    int32_t closeMonitor();
    int32_t closeDevice();

    bool readerRunning() const;

private:
    void readerLoop(HidConnection* connection);
    void startReaderLocked();
    // Stops and joins the reader; the state lock must not be held.
    void stopReader();
    bool onReaderThread() const;
    void closeLocked();

    std::unique_ptr<HidBackend> backend_;
    mutable std::mutex mutex_;
    std::unique_ptr<HidConnection> connection_;
    std::string openPath_;
    uint16_t openVendor_ = 0;
    uint16_t openProduct_ = 0;
    const PembriMonitorTarget* target_ = nullptr;
    std::atomic<uint32_t> message_{0};
    std::thread reader_;
    std::atomic<bool> stopReader_{false};
    std::atomic<bool> broken_{false};  // the reader saw the device fail
};

}  // namespace platform::hid
