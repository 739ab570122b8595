// The simulator build of the device-control library: a scriptable stand-in for the USB
// interface, used by the panel's tests and for trying the panel without hardware.
#include "platform/hid/pembri_api.h"
#include "platform/hid/sim/simhid_control.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so a lookup by plain name finds them, and default
// visibility exports them even in a build that hides symbols.
#define SIMHID_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Report = std::array<uint8_t, PEMBRI_REPORT_SIZE>;

constexpr uint16_t kVendorId = 0x0C45;
constexpr uint16_t kProductId = 0x207D;

// A report already in memory order together with its wParam, so a held reply can go out later
// without being built again.
struct Delivery {
    Report memory;
    uintptr_t wparam;
};

// The mutex guards every other field. The target is borrowed, not owned, and a message of 0 means
// that nothing is delivered.
struct Device {
    std::mutex mutex;
    bool present = true;
    // SIMHID_Reset repeats these eight bytes; change both together.
    std::array<uint8_t, 8> settings{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    int mode = SIMHID_REPLY_NORMAL;
    int ignoreNext = 0;
    const PembriMonitorTarget* target = nullptr;
    uint32_t message = 0;
    std::vector<Report> outputs;
    std::vector<Delivery> held;
    std::map<std::string, int> calls;
};

// Built on first use and shared by all the exported functions, so scripted changes act on the same
// state as the PEMBRI_* calls.
Device& device() {
    static Device d;
    return d;
}

// The sum is kept modulo 256: a total of 0x1D5 yields 0xD5.
uint8_t sum(const uint8_t* bytes, size_t count) {
    unsigned s = 0;
    for (size_t i = 0; i < count; ++i) s += bytes[i];
    return static_cast<uint8_t>(s);
}

// The interface sends its report as four 32-bit words, most significant byte first within
// each word; in memory every group of four bytes therefore appears reversed.
Report toMemoryOrder(const Report& logical) {
    Report memory{};
    // Within each word, position k % 4 is mirrored: b1 goes to index 2, b4 to index 7. Applying
    // the mapping twice restores the logical order.
    for (size_t k = 0; k < logical.size(); ++k) memory[(k / 4) * 4 + 3 - k % 4] = logical[k];
    return memory;
}

// r0..r9 placed as b1, b2, b7..b14.
Report replyReport(const uint8_t r[10]) {
    Report b{};
    b[1] = r[0];
    b[2] = r[1];
    // r2 lands in b7 and r9 in b14; the bytes not assigned stay zero.
    for (int i = 2; i < 10; ++i) b[5 + i] = r[i];
    return b;
}

// Call this without holding the mutex. Target and message are copied under the lock, then the
// receiver runs unlocked, because it may send another output report from inside the callback and
// the mutex is not recursive. With no target, no message number or no device present, the whole
// batch is dropped.
void deliver(const std::vector<Delivery>& items) {
    Device& d = device();
    const PembriMonitorTarget* target;
    uint32_t message;
    {
        std::lock_guard lock(d.mutex);
        target = d.target;
        message = d.message;
        if (!target || !target->deliver || message == 0 || !d.present) return;
    }
    for (const Delivery& item : items)
        target->deliver(target->context, message, item.wparam, item.memory.data(), PEMBRI_REPORT_SIZE);
}

// Takes and releases the lock itself, so exported functions call it before locking; calling it
// with the mutex held would deadlock.
void count(const char* name) {
    std::lock_guard lock(device().mutex);
    ++device().calls[name];
}

}  // namespace

SIMHID_EXPORT int32_t PEMBRI_FindDeviceWithID(uint16_t vendor_id, uint16_t product_id) {
    count("PEMBRI_FindDeviceWithID");
    std::lock_guard lock(device().mutex);
    return device().present && vendor_id == kVendorId && product_id == kProductId ? 1 : 0;
}

SIMHID_EXPORT int32_t PEMBRI_CheckDeviceWithID(uint16_t vendor_id, uint16_t product_id) {
    count("PEMBRI_CheckDeviceWithID");
    std::lock_guard lock(device().mutex);
    return device().present && vendor_id == kVendorId && product_id == kProductId ? 1 : 0;
}

SIMHID_EXPORT int32_t PEMBRI_FindDevice(void) {
    count("PEMBRI_FindDevice");
    std::lock_guard lock(device().mutex);
    return device().present ? 1 : 0;
}

SIMHID_EXPORT int32_t PEMBRI_GetVendorID(void) {
    count("PEMBRI_GetVendorID");
    // The identifier is returned whether or not the device is marked present.
    return kVendorId;
}

SIMHID_EXPORT int32_t PEMBRI_GetProductID(void) {
    count("PEMBRI_GetProductID");
    return kProductId;
}

SIMHID_EXPORT int32_t PEMBRI_OpenHIDMonitor(const PembriMonitorTarget* target) {
    count("PEMBRI_OpenHIDMonitor");
    std::lock_guard lock(device().mutex);
    // Only the pointer is kept, so the target must stay alive until it is replaced, closed or
    // reset. Null disarms delivery and returns 0.
    device().target = target;
    return target ? 1 : 0;
}

SIMHID_EXPORT int32_t PEMBRI_SetMonitorMsg(uint32_t message) {
    count("PEMBRI_SetMonitorMsg");
    std::lock_guard lock(device().mutex);
    device().message = message;
    return 1;
}

// Only the call is counted: presence, target and settings stay as they are.
SIMHID_EXPORT int32_t PEMBRI_CloseDevice(void) {
    count("PEMBRI_CloseDevice");
    return 1;
}

SIMHID_EXPORT int32_t PEMBRI_CloseHIDMonitor(void) {
    count("PEMBRI_CloseHIDMonitor");
    std::lock_guard lock(device().mutex);
    device().target = nullptr;
    return 1;
}

// A null pointer, a wrong length or an absent device returns 0 and records nothing; any other
// report returns 1, even if no reply follows. In normal mode the reply reaches the target on the
// caller's thread before this function returns.
SIMHID_EXPORT int32_t PEMBRI_HID_Output_Report_Data(const uint8_t* data, int32_t length) {
    count("PEMBRI_HID_Output_Report_Data");
    if (!data || length != PEMBRI_REPORT_SIZE) return 0;
    Report out;
    std::memcpy(out.data(), data, out.size());

    Device& d = device();
    std::vector<Delivery> now;
    {
        std::lock_guard lock(d.mutex);
        if (!d.present) return 0;
        // Recorded before parsing, so acknowledgements and unknown commands show up in the outputs
        // too.
        d.outputs.push_back(out);

        // Command d0..d9 sits in bytes 2 and 7..15; anything not framed as a command
        // (the all-zero acknowledgement among them) gets no answer.
        uint8_t cmd[10];
        cmd[0] = out[2];
        for (int i = 1; i < 10; ++i) cmd[i] = out[6 + i];
        // d9 must equal the low byte of the sum of d0..d8: for 0x41, 1 and seven zeros that is
        // 0x42.
        const bool framed = out[0] == 0 && out[1] == 0 && out[3] == 0 && out[4] == 0 && out[5] == 0x0C &&
                            out[6] == 0x45 && sum(cmd, 9) == cmd[9];
        uint8_t r[10] = {};
        if (!framed) return 1;
        if (cmd[0] == 0x41 && cmd[1] == 1) {
            r[0] = 1;
            std::memcpy(r + 1, d.settings.data(), 8);
        } else if (cmd[0] == 0x60) {
            // The new bytes are stored before the ignore count and reply mode are looked at, so a
            // write that gets no answer still changes the settings.
            std::memcpy(d.settings.data(), cmd + 1, 8);
            r[0] = 0xE0;
            std::memcpy(r + 1, d.settings.data(), 8);
        } else {
            return 1;
        }
        // Covers r0..r8. A read of the initial settings sums to 0x1D5, so r9 is 0xD5.
        r[9] = sum(r, 9);
        // Only recognised commands get this far, so acknowledgements do not use up the count. It
        // also takes precedence over the reply mode.
        if (d.ignoreNext > 0) {
            --d.ignoreNext;
            return 1;
        }
        switch (d.mode) {
            case SIMHID_REPLY_SILENT:
                return 1;
            case SIMHID_REPLY_BAD_CHECKSUM:
                r[9] = static_cast<uint8_t>(r[9] + 1);
                break;
            case SIMHID_REPLY_WRONG_CODE:
                // Flipping one bit turns 0x01 into 0x11 and 0xE0 into 0xF0.
                r[0] = static_cast<uint8_t>(r[0] ^ 0x10);
                break;
            default:
                break;
        }
        Delivery item{toMemoryOrder(replyReport(r)), PEMBRI_INPUT_REPORT_WPARAM};
        if (d.mode == SIMHID_REPLY_HOLD) {
            // The reply keeps the setting bytes of this moment, but goes to whichever target is
            // armed when it is released.
            d.held.push_back(item);
            return 1;
        }
        now.push_back(item);
    }
    // The lock's scope has ended here, as deliver requires.
    deliver(now);
    return 1;
}

// This also drops the monitor target and message number, so a test resets first and arms the
// monitor afterwards.
SIMHID_EXPORT void SIMHID_Reset(void) {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    d.present = true;
    d.settings = {0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};
    d.mode = SIMHID_REPLY_NORMAL;
    d.ignoreNext = 0;
    d.target = nullptr;
    d.message = 0;
    d.outputs.clear();
    d.held.clear();
    d.calls.clear();
}

// While absent, the device is not found, refuses output and delivers nothing, but its settings,
// target and held replies are kept.
SIMHID_EXPORT void SIMHID_SetPresent(int present) {
    std::lock_guard lock(device().mutex);
    device().present = present != 0;
}

SIMHID_EXPORT void SIMHID_SetSettings(const uint8_t settings[8]) {
    std::lock_guard lock(device().mutex);
    std::memcpy(device().settings.data(), settings, 8);
}

SIMHID_EXPORT void SIMHID_GetSettings(uint8_t settings[8]) {
    std::lock_guard lock(device().mutex);
    std::memcpy(settings, device().settings.data(), 8);
}

SIMHID_EXPORT void SIMHID_SetReplyMode(int mode) {
    std::lock_guard lock(device().mutex);
    device().mode = mode;
}

SIMHID_EXPORT void SIMHID_IgnoreNext(int count) {
    std::lock_guard lock(device().mutex);
    device().ignoreNext = count;
}

SIMHID_EXPORT int SIMHID_ReleaseHeld(void) {
    std::vector<Delivery> held;
    {
        std::lock_guard lock(device().mutex);
        // Swapping under the lock empties the list in one step, so no reply is released twice.
        held.swap(device().held);
    }
    deliver(held);
    return static_cast<int>(held.size());
}

// Sent at once, whatever the reply mode. Settings s1..s7 go to b7..b13, and b14 is the low byte of
// the sum of b1, b2 and b7..b13; the initial settings give 0x1D6, hence 0xD6.
SIMHID_EXPORT void SIMHID_SendStatusReport(void) {
    Report b{};
    {
        std::lock_guard lock(device().mutex);
        const auto& s = device().settings;
        b[1] = 2;
        b[2] = s[0];
        for (int i = 1; i < 8; ++i) b[6 + i] = s[i];
    }
    unsigned total = b[1] + b[2];
    for (int k = 7; k <= 13; ++k) total += b[k];
    b[14] = static_cast<uint8_t>(total);
    deliver({Delivery{toMemoryOrder(b), PEMBRI_INPUT_REPORT_WPARAM}});
}

SIMHID_EXPORT void SIMHID_SendRawReport(const uint8_t report[16], uintptr_t wparam) {
    Report b;
    std::memcpy(b.data(), report, b.size());
    // No checksum or framing is applied, so malformed reports can be sent as well.
    deliver({Delivery{toMemoryOrder(b), wparam}});
}

SIMHID_EXPORT int SIMHID_OutputCount(void) {
    std::lock_guard lock(device().mutex);
    return static_cast<int>(device().outputs.size());
}

SIMHID_EXPORT int SIMHID_GetOutput(int index, uint8_t report[16]) {
    std::lock_guard lock(device().mutex);
    // An index out of range returns 0 and leaves the caller's buffer untouched.
    if (index < 0 || static_cast<size_t>(index) >= device().outputs.size()) return 0;
    std::memcpy(report, device().outputs[index].data(), 16);
    return 1;
}

SIMHID_EXPORT void SIMHID_ClearOutputs(void) {
    std::lock_guard lock(device().mutex);
    device().outputs.clear();
}

SIMHID_EXPORT int SIMHID_CallCount(const char* function_name) {
    if (!function_name) return 0;
    std::lock_guard lock(device().mutex);
    // Using find instead of operator[] keeps a query from adding an entry for a name that was
    // never called.
    auto it = device().calls.find(function_name);
    return it == device().calls.end() ? 0 : it->second;
}
