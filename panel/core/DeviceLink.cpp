// The device link: opening and closing, arrival and removal, input reports, and the
// request/reply protocol whose waits keep the window responsive by dispatching messages.
#include "panel/core/ControlIds.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/core/Resources.h"

#include <cstring>

namespace panel::core {

using namespace panel::host;

namespace {
constexpr uint32_t kStepMs = 10;
constexpr int kWaitCycles = 20;

// Marks a command as awaiting its reply for as long as the scope lasts.
class PendingCommand {
public:
    explicit PendingCommand(bool& flag) : flag_(flag) { flag_ = true; }
    ~PendingCommand() { flag_ = false; }
    PendingCommand(const PendingCommand&) = delete;
    PendingCommand& operator=(const PendingCommand&) = delete;

private:
    bool& flag_;
};
}  // namespace

void CPembriHid_CtlDlg::OnRegisterHIDClass() {
    if (m_notifier) m_notifier->registerWindow(host_);
}

void CPembriHid_CtlDlg::OnOpenDevice() {
    // An open that arrives while a command waits would find the protocol busy and leave the
    // controls disabled; it is tried again once the wait is over.
    if (m_bCommandPending) {
        postOpenClick();
        return;
    }
    const uint16_t vendor = atoh(host_.text(idc::kVendorField).substr(0, 7), 4);
    const uint16_t product = atoh(host_.text(idc::kProductField).substr(0, 7), 4);
    const auto& fn = m_hDll.fn();
    if (!m_hDll.loaded() || fn.findDeviceWithId(vendor, product) == 0) {
        m_bDeviceOpen = false;
        return;
    }
    fn.getVendorId();
    fn.getProductId();
    host_.enable(idc::kCloseDevice, true);
    host_.enable(idc::kOpenDevice, false);
    fn.openHidMonitor(&m_monitorTarget);
    fn.setMonitorMsg(kInputReportMessage);
    m_bDeviceOpen = true;
    if (m_bExit) {
        OnCloseDevice();
        return;
    }
    // A failed read leaves the user controls disabled, but the driver and the model label still
    // follow: the device is there. Only a device removed during the read (the link closed
    // meanwhile) ends here.
    IniDev41();
    if (!m_bDeviceOpen) return;
    GetDeviceHandle(platform::vaudio::kDriverInterfaceClass);
    IniSysVol();
    host_.enable(idc::kModelLabel, true);
}

bool CPembriHid_CtlDlg::IniDev41() {
    uint8_t command[10] = {0x41, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!RecvCommandJY(1, command)) return false;
    std::memcpy(m_setting.data(), m_replyBuf.data() + 1, 8);
    EnableWindowTRUE();
    test(m_setting.data());
    return true;
}

void CPembriHid_CtlDlg::OnCloseDevice() {
    host_.enable(idc::kCloseDevice, false);
    host_.enable(idc::kOpenDevice, true);
    m_bDeviceOpen = false;
    EnableWindowFALSE();
    for (int id : {idc::kModelLabel, idc::kEndpointDry, idc::kEndpointPlay, idc::kEndpointWet,
                   idc::kEndpointPlay2, idc::kEndpointMix, idc::kEndpointMix2, idc::kEndpointRecord})
        host_.enable(id, false);
}

intptr_t CPembriHid_CtlDlg::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != WM_DEVICECHANGE) return Dialog::windowProc(message, wParam, lParam);
    if (wParam == DBT_DEVICEARRIVAL && !m_bDeviceOpen) {
        m_bDeviceRemoved = false;
        postOpenClick();
        return 1;
    }
    if (wParam == DBT_DEVICEREMOVECOMPLETE && m_bDeviceOpen) {
        const auto& fn = m_hDll.fn();
        if (m_hDll.loaded() && fn.findDeviceWithId(atoh(g_strVID, 4), atoh(g_strPID, 4)) != 0) {
            // Another HID device went away; ours is still there.
            fn.openHidMonitor(&m_monitorTarget);
            fn.setMonitorMsg(kInputReportMessage);
            return 1;
        }
        m_bDeviceRemoved = true;
        m_bDeviceOpen = false;
        OnCloseDevice();
        return 1;
    }
    return Dialog::windowProc(message, wParam, lParam);
}

void CPembriHid_CtlDlg::OnHIDInput(uintptr_t wParam, intptr_t lParam) {
    if (wParam != kInputReportWParam || lParam == 0) return;
    const Report b = unpackInputReport(reinterpret_cast<const uint8_t*>(lParam));
    if (isStatusReport(b)) {
        // The controls follow the device at once, also during a wait or with the link closed.
        m_setting = statusSettings(b);
        test(m_setting.data());
        return;
    }
    if (b[1] == m_expectedCode) {
        const auto r = replyBytes(b);
        std::memcpy(m_replyBuf.data(), r.data(), r.size());
        m_bReplyArrived = true;
    }
}

void CPembriHid_CtlDlg::sendReport(const Report& report) {
    if (m_hDll.loaded()) m_hDll.fn().outputReportData(report.data(), static_cast<int32_t>(report.size()));
}

void CPembriHid_CtlDlg::sendAcknowledgement() {
    sendReport(m_reportBuf);
}

bool CPembriHid_CtlDlg::waitCycle(uint32_t t0, uint32_t minimum) {
    Clock& clock = host_.clock();
    for (;;) {
        clock.sleep(kStepMs);
        int exitCode = 0;
        if (host_.peekAndDispatchOne(&exitCode) == PeekResult::Quit) {
            // The quit belongs to the message loop: hand it back and stop waiting.
            host_.postQuit(exitCode);
            m_bExit = true;
            return false;
        }
        // A handler ended the dialog (Escape): the program is ending, so the wait ends too.
        if (host_.ended()) {
            m_bExit = true;
            return false;
        }
        const uint32_t elapsed = clock.tickCount() - t0;
        if (m_bReplyArrived || elapsed >= minimum) return true;
    }
}

bool CPembriHid_CtlDlg::SendCommandJY(uint8_t code, uint8_t* command) {
    if (m_bExit || m_bCommandPending) return false;
    host_.clock().sleep(kStepMs);
    command[9] = checksum8(command, 9);
    if (code != (command[0] & 0x3F)) return false;

    PendingCommand pending(m_bCommandPending);
    const uint8_t expected = static_cast<uint8_t>(command[0] | 0x80);
    m_reportBuf = buildOutputReport(command);
    m_bReplyArrived = false;
    m_expectedCode = expected;
    sendReport(m_reportBuf);
    m_reportBuf.fill(0);  // from now on the acknowledgement

    const uint32_t t0 = host_.clock().tickCount();
    for (int cycle = 0; cycle < kWaitCycles; ++cycle) {
        if (!waitCycle(t0, 5)) {
            sendAcknowledgement();
            m_bReplyArrived = false;
            m_expectedCode = 0;
            return false;
        }
        if (!m_bReplyArrived) continue;
        if (m_replyBuf[0] == expected) {
            sendAcknowledgement();
            m_bReplyArrived = false;
            m_expectedCode = 0;
            return true;
        }
        if (cycle > 10) {
            sendAcknowledgement();
            m_bReplyArrived = false;
            m_expectedCode = 0;
            return false;
        }
    }
    sendAcknowledgement();
    host_.clock().sleep(kStepMs);
    m_bReplyArrived = false;
    return false;
}

bool CPembriHid_CtlDlg::RecvCommandJY(uint8_t sub, uint8_t* command) {
    if (m_bCommandPending) return false;
    PendingCommand pending(m_bCommandPending);
    for (;;) {
        // Reads stop once the program is ending, so it can always be quit.
        if (!m_bDeviceOpen || m_bExit) return false;
        host_.clock().sleep(kStepMs);
        command[9] = checksum8(command, 9);
        if (command[1] == kStatusCode || sub != command[1]) return false;

        m_reportBuf = buildOutputReport(command);
        m_bReplyArrived = false;
        m_expectedCode = command[1];
        sendReport(m_reportBuf);
        m_reportBuf.fill(0);

        const uint32_t t0 = host_.clock().tickCount();
        for (int cycle = 0; cycle < kWaitCycles; ++cycle) {
            if (!waitCycle(t0, cycle == 0 ? 50 : 5)) return false;
            if (m_bDeviceRemoved || m_bExit) return false;
            if (!m_bReplyArrived) continue;
            const bool good = m_replyBuf[0] == sub && m_replyBuf[9] == checksum8(m_replyBuf.data(), 9);
            if (!m_bDeviceOpen) return false;
            sendAcknowledgement();
            m_bReplyArrived = false;
            m_expectedCode = 0;
            return good;
        }
        if (!m_bDeviceOpen) return false;
        sendAcknowledgement();
        host_.clock().sleep(3);
        m_bReplyArrived = false;
        m_expectedCode = 0;
    }
}

}  // namespace panel::core
