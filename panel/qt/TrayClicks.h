#pragma once
// Turns the activations Qt reports for a tray icon into the mouse messages the program's tray
// logic expects: a right click as WM_RBUTTONUP, a left click as WM_LBUTTONUP and a double
// click as WM_LBUTTONDBLCLK.
//
// Trays that speak the StatusNotifierItem protocol report each left click as one activation
// and never a double click; there two activations within the double-click time count as one
// double click, so the window can be shown again from the tray on every desktop.
#include <QSystemTrayIcon>

#include <cstdint>
#include <optional>

namespace panel::qt {

class TrayClicks {
public:
    // The message for an activation at `nowMs` (any steady clock); 0 for none.
    uint32_t message(QSystemTrayIcon::ActivationReason why, int64_t nowMs, int doubleClickMs);

private:
    std::optional<int64_t> lastTrigger_;  // a single click that may begin a double click
};

}  // namespace panel::qt
