/*
 * Keeps one HID connection open and runs a reader thread that passes its input reports to a
 * monitor target. The reader needs both a connection and a target, so finding the device and
 * opening the monitor may come in either order, and the second of them starts it. mutex_ guards
 * the connection with its path and identifiers, the target and the thread handle; the stop flag,
 * the failure flag and the message number are atomics.
 */
#include "platform/hid/hidapi/PembriDevice.h"

#include "platform/hid/hidapi/ReportFraming.h"

#include <algorithm>

namespace platform::hid {

namespace {

// Vendor-defined interfaces (usage page 0xFF00 and up) carry the command protocol; when a
// device offers several interfaces, they are tried first, then in interface order.
void orderCandidates(std::vector<HidInterfaceInfo>& list) {
    // Interface 0 with page 0x000C and interface 3 with page 0xFF00 come out as 3, then 0. The
    // stable sort keeps the listed order where interface numbers are equal, such as several
    // unknown -1 values.
    std::stable_sort(list.begin(), list.end(), [](const HidInterfaceInfo& a, const HidInterfaceInfo& b) {
        const bool va = a.usagePage >= 0xFF00, vb = b.usagePage >= 0xFF00;
        if (va != vb) return va;
        return a.interfaceNumber < b.interfaceNumber;
    });
}

}  // namespace

PembriDevice::PembriDevice(std::unique_ptr<HidBackend> backend) : backend_(std::move(backend)) {}

PembriDevice::~PembriDevice() {
    stopReader();
    std::lock_guard lock(mutex_);
    closeLocked();
}

int32_t PembriDevice::findDeviceWithId(uint16_t vendorId, uint16_t productId) {
    if (onReaderThread()) return 0;
    std::vector<HidInterfaceInfo> listed = backend_->enumerate(vendorId, productId);
    {
        std::lock_guard lock(mutex_);
        const bool stillThere = std::any_of(listed.begin(), listed.end(),
                                            [&](const HidInterfaceInfo& i) { return i.path == openPath_; });
        // The path alone is not enough: a device plugged in again can get the same node name while
        // the old handle is dead, and broken_ then forces a new opening.
        if (connection_ && !broken_ && stillThere && vendorId == openVendor_ && productId == openProduct_)
            return 1;
    }
    // Replace the connection: the reader must let go of the old one first.
    stopReader();
    std::lock_guard lock(mutex_);
    // From here on a result of 0 leaves no device open, even if one was open before.
    closeLocked();
    orderCandidates(listed);
    for (const HidInterfaceInfo& candidate : listed) {
        std::unique_ptr<HidConnection> opened = backend_->open(candidate.path);
        if (!opened) continue;
        connection_ = std::move(opened);
        openPath_ = candidate.path;
        openVendor_ = vendorId;
        openProduct_ = productId;
        broken_ = false;
        // The target outlives the old connection, so monitoring resumes without another
        // openMonitor().
        if (target_) startReaderLocked();
        return 1;
    }
    return 0;
}

int32_t PembriDevice::checkDeviceWithId(uint16_t vendorId, uint16_t productId) {
    return backend_->enumerate(vendorId, productId).empty() ? 0 : 1;
}

int32_t PembriDevice::vendorId() const {
    std::lock_guard lock(mutex_);
    return connection_ ? openVendor_ : 0;
}

int32_t PembriDevice::productId() const {
    std::lock_guard lock(mutex_);
    return connection_ ? openProduct_ : 0;
}

int32_t PembriDevice::openMonitor(const PembriMonitorTarget* target) {
    if (!target || !target->deliver) return 0;
    std::lock_guard lock(mutex_);
    target_ = target;
    // A reader that ended on a read error stays joinable until it is joined, so no second one is
    // started on the broken connection; the next find does that.
    if (connection_ && !reader_.joinable()) startReaderLocked();
    return 1;
}

int32_t PembriDevice::setMonitorMessage(uint32_t message) {
    message_ = message;
    return 1;
}

int32_t PembriDevice::outputReport(const uint8_t* data, int32_t length) {
    if (!data || length != PEMBRI_REPORT_SIZE) return 0;
    std::lock_guard lock(mutex_);
    if (!connection_) return 0;
    return connection_->write(data, static_cast<size_t>(length)) > 0 ? 1 : 0;
}

int32_t PembriDevice::closeMonitor() {
    if (onReaderThread()) return 0;
    {
        std::lock_guard lock(mutex_);
        // Cleared before the join, so a later find does not start the reader again. The connection
        // stays open for output.
        target_ = nullptr;
    }
    stopReader();
    return 1;
}

int32_t PembriDevice::closeDevice() {
    if (onReaderThread()) return 0;
    stopReader();
    std::lock_guard lock(mutex_);
    closeLocked();
    return 1;
}

bool PembriDevice::onReaderThread() const {
    std::lock_guard lock(mutex_);
    return reader_.joinable() && reader_.get_id() == std::this_thread::get_id();
}

bool PembriDevice::readerRunning() const {
    std::lock_guard lock(mutex_);
    return reader_.joinable();
}

void PembriDevice::startReaderLocked() {
    // Reset before the thread exists, or the new reader would see the last stop and end at once.
    stopReader_ = false;
    reader_ = std::thread(&PembriDevice::readerLoop, this, connection_.get());
}

void PembriDevice::stopReader() {
    std::thread reader;
    {
        std::lock_guard lock(mutex_);
        if (!reader_.joinable()) return;
        reader.swap(reader_);
        stopReader_ = true;
    }
    // Joined without the lock, because the reader takes mutex_ before each delivery and could
    // otherwise never finish.
    reader.join();
}

void PembriDevice::closeLocked() {
    connection_.reset();
    openPath_.clear();
    openVendor_ = openProduct_ = 0;
}

void PembriDevice::readerLoop(HidConnection* connection) {
    // Larger than any full-speed report, so a long report is cut by us, never by the system.
    uint8_t buffer[64];
    while (!stopReader_) {
        const int n = connection->read(buffer, sizeof buffer, kReadTimeoutMs);
        if (n < 0) {
            // Unplugged or failing: stop reading; the next find opens the device anew.
            broken_ = true;
            return;
        }
        if (n == 0 || stopReader_) continue;
        const PanelReport report =
            frameInputReport(buffer, static_cast<size_t>(n), connection->numberedReports());
        const PembriMonitorTarget* target;
        {
            std::lock_guard lock(mutex_);
            target = target_;
        }
        // Read once, so the test for 0 and the delivery use the same number.
        const uint32_t message = message_;
        if (target && message != 0)
            target->deliver(target->context, message, PEMBRI_INPUT_REPORT_WPARAM, report.data(),
                            static_cast<uint32_t>(report.size()));
    }
}

}  // namespace platform::hid
