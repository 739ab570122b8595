/*
 * Turns window messages into calls of the virtual handlers and turns their answers into result
 * codes. Button clicks for OK and Cancel get default handling in OnCommand, which an override
 * should call for ids it does not know.
 */
#include "panel/host/Dialog.h"

namespace panel::host {

intptr_t Dialog::windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog() ? 1 : 0;
        case WM_COMMAND:
            // The result is inverted: a handled command returns 0.
            return OnCommand(loWord(wParam), hiWord(wParam)) ? 0 : 1;
        case WM_NOTIFY:
            return lParam ? OnNotify(*reinterpret_cast<const NmHdr*>(lParam), lParam) : 0;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<uint32_t>(wParam), lParam);
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            return 0;
    }
}

bool Dialog::OnCommand(uint16_t id, uint16_t code) {
    // Edit notifications such as EN_CHANGE stop here, whatever the control's id.
    if (code != BN_CLICKED) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

}  // namespace panel::host
