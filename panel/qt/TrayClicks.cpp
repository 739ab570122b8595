#include "panel/qt/TrayClicks.h"

#include "panel/host/WindowMessages.h"

namespace panel::qt {

uint32_t TrayClicks::message(QSystemTrayIcon::ActivationReason why, int64_t nowMs, int doubleClickMs) {
    switch (why) {
        case QSystemTrayIcon::Trigger:
            if (lastTrigger_ && nowMs - *lastTrigger_ <= doubleClickMs) {
                lastTrigger_.reset();
                return host::WM_LBUTTONDBLCLK;
            }
            lastTrigger_ = nowMs;
            return host::WM_LBUTTONUP;
        case QSystemTrayIcon::DoubleClick:
            // The tray told the double click itself; the click before it begins nothing more.
            lastTrigger_.reset();
            return host::WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context:
            lastTrigger_.reset();
            return host::WM_RBUTTONUP;
        default:
            return 0;
    }
}

}  // namespace panel::qt
