/*
 * Runs PembriDevice with its real reader thread against a scripted HID layer held in memory. The
 * test thread lists interfaces and queues reports in FakeHid, the reader takes them through
 * FakeConnection, and Inbox collects what the monitor target receives. FakeHid and Inbox each pair
 * a mutex with a condition variable, so a test can wait for a state with a time limit and then
 * look at the data under the lock.
 */
#include "platform/hid/hidapi/PembriDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

using namespace platform::hid;
using namespace std::chrono_literals;

namespace {

// A scripted HID layer. Reads take queued reports (or an error) and otherwise time out.
struct FakeHid {
    std::mutex mutex;
    // Signalled both when a report is queued and when a read begins to wait, so it serves read()
    // as well as waitUntilDrained().
    std::condition_variable changed;
    std::vector<HidInterfaceInfo> listed;
    std::map<std::string, std::deque<std::vector<uint8_t>>> pending;  // empty vector = read error
    std::vector<std::vector<uint8_t>> written;
    std::vector<std::string> opened;
    int openConnections = 0;
    bool numbered = false;
    int readersWaiting = 0;  // reads in progress that have nothing to take yet
    int mostReaders = 0;     // the most reads ever in progress at once

    // True once the reader has taken every queued report of `path` and is back waiting for the
    // next one, so it has finished with what it took (at most 2 s).
    bool waitUntilDrained(const std::string& path) {
        std::unique_lock lock(mutex);
        // An empty queue alone would not do, because a report is taken before it is delivered.
        // read() lowers readersWaiting and takes the report under one hold of the lock, so the
        // read that took the last report is never mistaken for a new wait.
        return changed.wait_for(lock, 2s, [&] { return pending[path].empty() && readersWaiting > 0; });
    }

    void queueInput(const std::string& path, std::vector<uint8_t> report) {
        std::lock_guard lock(mutex);
        pending[path].push_back(std::move(report));
        changed.notify_all();
    }
};

class FakeConnection final : public HidConnection {
public:
    FakeConnection(FakeHid& hid, std::string path) : hid_(hid), path_(std::move(path)) {
        // Counted without locking, because FakeBackend::open() already holds the mutex here and
        // locking it twice would deadlock. The destructor runs without the lock held and takes it
        // itself.
        ++hid_.openConnections;
    }
    ~FakeConnection() override {
        std::lock_guard lock(hid_.mutex);
        --hid_.openConnections;
    }
    int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        std::unique_lock lock(hid_.mutex);
        // The reference stays good while the wait below releases the lock, since a std::map does
        // not move its elements when others are added.
        auto& q = hid_.pending[path_];
        ++hid_.readersWaiting;
        // Two readers waiting at the same time would raise this to 2.
        hid_.mostReaders = std::max(hid_.mostReaders, hid_.readersWaiting);
        hid_.changed.notify_all();
        const bool taken =
            hid_.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !q.empty(); });
        --hid_.readersWaiting;
        if (!taken) return 0;
        std::vector<uint8_t> r = std::move(q.front());
        q.pop_front();
        if (r.empty()) return -1;
        // A report longer than the buffer is cut, and its rest is lost with the local copy.
        const size_t n = std::min(capacity, r.size());
        std::copy_n(r.begin(), n, buffer);
        return static_cast<int>(n);
    }
    int write(const uint8_t* buffer, size_t length) override {
        std::lock_guard lock(hid_.mutex);
        hid_.written.emplace_back(buffer, buffer + length);
        return static_cast<int>(length);
    }
    bool numberedReports() const override { return hid_.numbered; }

private:
    FakeHid& hid_;
    std::string path_;
};

class FakeBackend final : public HidBackend {
public:
    explicit FakeBackend(FakeHid& hid) : hid_(hid) {}
    std::vector<HidInterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override {
        std::lock_guard lock(hid_.mutex);
        // Only this one pair of identifiers exists here; any other finds an empty list.
        if (vendorId != 0x0C45 || productId != 0x207D) return {};
        return hid_.listed;
    }
    std::unique_ptr<HidConnection> open(const std::string& path) override {
        std::lock_guard lock(hid_.mutex);
        hid_.opened.push_back(path);
        return std::make_unique<FakeConnection>(hid_, path);
    }

private:
    FakeHid& hid_;
};

struct Delivered {
    uint32_t message;
    uintptr_t wParam;
    std::vector<uint8_t> bytes;
};

struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Delivered> items;

    // Static, so that it fits the plain function pointer in PembriMonitorTarget; the inbox comes
    // back through context. It runs on the reader thread.
    static void deliver(void* context, uint32_t message, uintptr_t wParam, const uint8_t* report,
                        uint32_t length) {
        auto* self = static_cast<Inbox*>(context);
        std::lock_guard lock(self->mutex);
        // The report lies in a local of the reader's loop, so its bytes are copied before
        // returning.
        self->items.push_back({message, wParam, std::vector<uint8_t>(report, report + length)});
        self->arrived.notify_all();
    }
    bool waitFor(size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 2s, [&] { return items.size() >= count; });
    }
    size_t size() {
        std::lock_guard lock(mutex);
        return items.size();
    }
};

class PembriDeviceTest : public ::testing::Test {
protected:
    FakeHid hid;
    Inbox inbox;
    PembriMonitorTarget target{&inbox, &Inbox::deliver};
    // Declared last so that it is destroyed first: its destructor joins the reader, which still
    // uses hid, inbox and target.
    PembriDevice device{std::make_unique<FakeBackend>(hid)};

    void plugIn(std::vector<HidInterfaceInfo> interfaces) {
        std::lock_guard lock(hid.mutex);
        hid.listed = std::move(interfaces);
    }
    // Leaves the reader running with a message number set, so reports queued after this call are
    // delivered rather than dropped.
    void openAndMonitor() {
        plugIn({{"/dev/hidraw1", 0xFF00, 0}});
        ASSERT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 1);
        device.openMonitor(&target);
        device.setMonitorMessage(0x464);
    }
};

// A report as an unnumbered device sends it, without an ID byte: report15(0x10) holds 0x10 to
// 0x1E. Framing puts a 0 in front and so fills the 16 bytes.
std::vector<uint8_t> report15(uint8_t first) {
    std::vector<uint8_t> r(15);
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(first + i);
    return r;
}

}  // namespace

TEST_F(PembriDeviceTest, FindsOnlyAPresentDeviceAndPrefersItsVendorInterface) {
    EXPECT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 0);
    EXPECT_EQ(device.vendorId(), 0);

    plugIn({{"/dev/hidraw4", 0x000C, 0}, {"/dev/hidraw5", 0xFF00, 3}});
    EXPECT_EQ(device.checkDeviceWithId(0x0C45, 0x207D), 1);
    EXPECT_EQ(device.findDeviceWithId(0x0C45, 0x207E), 0);
    EXPECT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 1);
    // The vendor page 0xFF00 wins although its interface number 3 is higher than 0.
    EXPECT_EQ(hid.opened.back(), "/dev/hidraw5");
    EXPECT_EQ(device.vendorId(), 0x0C45);
    EXPECT_EQ(device.productId(), 0x207D);

    // Finding it again while it is healthy keeps the open connection.
    EXPECT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 1);
    // One opening in all also shows that checkDeviceWithId() and the search for 0x207E opened
    // nothing.
    EXPECT_EQ(hid.opened.size(), 1u);
    EXPECT_EQ(hid.openConnections, 1);
}

TEST_F(PembriDeviceTest, DeliversEachInputReportAsSixteenBytesWithTheReportIdFirst) {
    openAndMonitor();
    hid.queueInput("/dev/hidraw1", report15(0x10));
    hid.queueInput("/dev/hidraw1", report15(0x40));
    ASSERT_TRUE(inbox.waitFor(2));
    // The reader is still running, so the items are read under the inbox's lock.
    std::lock_guard lock(inbox.mutex);
    for (size_t i = 0; i < 2; ++i) {
        const Delivered& d = inbox.items[i];
        EXPECT_EQ(d.message, 0x464u);
        EXPECT_EQ(d.wParam, 254u);
        ASSERT_EQ(d.bytes.size(), 16u);
        EXPECT_EQ(d.bytes[0], 0);
        EXPECT_EQ(d.bytes[1], i == 0 ? 0x10 : 0x40);
        // The last of the 15 device bytes lands at index 15: 0x10 + 14 = 0x1E for the first
        // report, 0x40 + 14 = 0x4E for the second.
        EXPECT_EQ(d.bytes[15], (i == 0 ? 0x10 : 0x40) + 14);
    }
}

TEST_F(PembriDeviceTest, StartingTheMonitorAgainKeepsOneReader) {
    openAndMonitor();
    EXPECT_EQ(device.openMonitor(&target), 1);
    EXPECT_EQ(device.openMonitor(&target), 1);
    EXPECT_TRUE(device.readerRunning());
    hid.queueInput("/dev/hidraw1", report15(1));
    ASSERT_TRUE(inbox.waitFor(1));
    // A later report arrives right after it: nothing came twice in between.
    hid.queueInput("/dev/hidraw1", report15(2));
    ASSERT_TRUE(inbox.waitFor(2));
    // waitFor(2) is also met by more than two items; only after the reader is back waiting does
    // the exact count below prove anything.
    ASSERT_TRUE(hid.waitUntilDrained("/dev/hidraw1"));
    {
        std::lock_guard lock(inbox.mutex);
        ASSERT_EQ(inbox.items.size(), 2u);
        EXPECT_EQ(inbox.items[0].bytes[1], 1);
        EXPECT_EQ(inbox.items[1].bytes[1], 2);
    }
    {
        std::lock_guard lock(hid.mutex);
        EXPECT_EQ(hid.mostReaders, 1);
    }
    // A null target is refused before anything is changed.
    EXPECT_EQ(device.openMonitor(nullptr), 0);
}

TEST_F(PembriDeviceTest, NothingIsDeliveredBeforeAMessageNumberIsSet) {
    plugIn({{"/dev/hidraw1", 0xFF00, 0}});
    device.findDeviceWithId(0x0C45, 0x207D);
    device.openMonitor(&target);
    // The message number is still 0, so the reader takes this report and drops it instead of
    // keeping it for later.
    hid.queueInput("/dev/hidraw1", report15(1));
    ASSERT_TRUE(hid.waitUntilDrained("/dev/hidraw1"));
    EXPECT_EQ(inbox.size(), 0u);
    // The reader goes on: once a number is set, the next report is the first delivered.
    device.setMonitorMessage(0x464);
    hid.queueInput("/dev/hidraw1", report15(2));
    ASSERT_TRUE(inbox.waitFor(1));
    std::lock_guard lock(inbox.mutex);
    ASSERT_EQ(inbox.items.size(), 1u);
    EXPECT_EQ(inbox.items[0].bytes[1], 2);
}

TEST_F(PembriDeviceTest, OutputReportsAreSixteenBytesPassedThroughUnchanged) {
    const uint8_t report[16] = {0, 0, 0x60, 0, 0, 0x0C, 0x45, 1, 2, 3, 4, 5, 6, 7, 8, 0x84};
    EXPECT_EQ(device.outputReport(report, 16), 0);  // no device yet
    openAndMonitor();
    EXPECT_EQ(device.outputReport(report, 16), 1);
    EXPECT_EQ(device.outputReport(report, 15), 0);
    EXPECT_EQ(device.outputReport(report, 17), 0);
    EXPECT_EQ(device.outputReport(nullptr, 16), 0);
    std::lock_guard lock(hid.mutex);
    // The refused calls never reached the connection, so only the one good write is recorded.
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0], std::vector<uint8_t>(report, report + 16));
}

TEST_F(PembriDeviceTest, AfterAnUnplugTheNextFindOpensTheDeviceAgainAndMonitors) {
    openAndMonitor();
    hid.queueInput("/dev/hidraw1", {});  // read error: the device went away
    plugIn({});
    // Wait until the reader has seen the failure.
    for (int i = 0; i < 200 && device.findDeviceWithId(0x0C45, 0x207D) != 0; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 0);
    // With nothing listed, the find stops the reader and closes the old connection before it
    // returns 0.
    EXPECT_EQ(hid.openConnections, 0);
    EXPECT_EQ(device.outputReport(std::vector<uint8_t>(16).data(), 16), 0);

    plugIn({{"/dev/hidraw2", 0xFF00, 0}});
    // The target and message number from openAndMonitor() still hold, so this find alone brings
    // delivery back.
    ASSERT_EQ(device.findDeviceWithId(0x0C45, 0x207D), 1);
    hid.queueInput("/dev/hidraw2", report15(0x30));
    ASSERT_TRUE(inbox.waitFor(1));
    std::lock_guard lock(inbox.mutex);
    EXPECT_EQ(inbox.items[0].bytes[1], 0x30);
}

TEST_F(PembriDeviceTest, ABrokenConnectionIsReplacedEvenWhileItsNodeIsStillListed) {
    openAndMonitor();
    hid.queueInput("/dev/hidraw1", {});
    // The same node, opened again after the failure.
    for (int i = 0; i < 200 && hid.opened.size() < 2; ++i) {
        // Until the reader has met the read error, this keeps the old connection and opens
        // nothing. The first call after that opens the node a second time, which ends the loop.
        device.findDeviceWithId(0x0C45, 0x207D);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(hid.opened.size(), 2u);
    // The broken connection was closed before its replacement was opened.
    EXPECT_EQ(hid.openConnections, 1);
}

TEST_F(PembriDeviceTest, ClosingStopsTheReaderAndTheDevice) {
    openAndMonitor();
    EXPECT_EQ(device.closeMonitor(), 1);
    EXPECT_FALSE(device.readerRunning());
    // Queued only after closeMonitor() has joined the reader, so the checks below need no waiting.
    hid.queueInput("/dev/hidraw1", report15(1));
    {
        // No reader is left to take the report.
        std::lock_guard lock(hid.mutex);
        EXPECT_EQ(hid.pending["/dev/hidraw1"].size(), 1u);
        EXPECT_EQ(hid.readersWaiting, 0);
    }
    EXPECT_EQ(inbox.size(), 0u);
    // closeMonitor() left the connection open; this call is what brings the count to 0.
    EXPECT_EQ(device.closeDevice(), 1);
    EXPECT_EQ(hid.openConnections, 0);
}
