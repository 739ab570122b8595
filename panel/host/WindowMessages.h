#pragma once
// Message numbers, notification codes and flags of the dialog host. They keep the values the
// panel's logic was written against, so handlers and tests read like the protocol they follow.
#include <cstdint>

namespace panel::host {

inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_NOTIFY = 0x004E;
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_DEVICECHANGE = 0x0219;
inline constexpr uint32_t WM_USER = 0x0400;
// Host-internal messages that carry a user's action to a control through the queue, so that
// actions reach the program in order with everything else, also inside a pumping wait.
inline constexpr uint32_t WM_HOST_USERCLICK = 0x7F01;
inline constexpr uint32_t WM_HOST_USERDELTA = 0x7F02;
inline constexpr uint32_t WM_HOST_USEREDIT = 0x7F03;

inline constexpr uint16_t BN_CLICKED = 0;
inline constexpr uint16_t EN_CHANGE = 0x0300;
inline constexpr uint32_t UDN_DELTAPOS = static_cast<uint32_t>(-722);

inline constexpr uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

inline constexpr uint32_t SC_MINIMIZE = 0xF020;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t SC_RESTORE = 0xF120;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MINIMIZE = 6;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_ICONWARNING = 0x30;

inline constexpr uint16_t loWord(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
inline constexpr uint16_t hiWord(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
inline constexpr uintptr_t makeWParam(uint16_t lo, uint16_t hi) {
    return static_cast<uintptr_t>(lo) | (static_cast<uintptr_t>(hi) << 16);
}

struct NmHdr {
    int idFrom = 0;
    uint32_t code = 0;
};

// The up-down control's change notification: `delta` is +1 for the arrow that moves toward
// the range's upper bound.
struct NmUpDown {
    NmHdr hdr;
    int pos = 0;
    int delta = 0;
};

}  // namespace panel::host
