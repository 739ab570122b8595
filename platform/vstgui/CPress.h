// A press of a mouse button as the window system reported it, and the double-click rule both
// control bases share. A press is timed by the window system's own clock (the X server's event
// time), never by when the editor got round to handling it: a host that idles its editor late
// hands over two presses at once, and a double click must still be what the user did.
#pragma once

#include "platform/vstgui/CGeometry.h"
#include "platform/vstgui/CPlatform.h"

#include <cstdint>

struct CPress {
    unsigned long serial = 0;  // which press of the frame this is (from 1); 0: none
    unsigned long time = 0;    // milliseconds of the window system's event clock
    long buttons = 0;          // the button that went down (CButton bits) and the modifiers held
    CPoint where;              // frame coordinates of the press

    bool isNone() const { return serial == 0; }
};

// True when `second` completes a double click begun by `first`: two distinct presses of the same
// button at the same place, `second` less than `limit` ms after `first`. The event clock is 32 bits
// wide on X11 and wraps after some 49 days, so the difference is taken in 32 bits; a second press
// that seems to come before the first is no double click.
inline bool isDoubleClickPair(const CPress& first, const CPress& second, unsigned long limit) {
    if (first.isNone() || second.isNone() || first.serial == second.serial) return false;
    const long button = first.buttons & kButtonMask;
    if (button == 0 || button != (second.buttons & kButtonMask) || !(first.where == second.where))
        return false;
    const auto elapsed = static_cast<uint32_t>(second.time - first.time);
    return elapsed < limit && elapsed < UINT32_C(0x80000000);
}
