#include "platform/vstgui/BoxPlacement.h"

#include <algorithm>

namespace {

// Shifts a box into the screen; a box larger than the screen keeps its top left on it.
CRect keptOnScreen(CCoord left, CCoord top, CCoord width, CCoord height, const CRect& screen) {
    left = std::max(std::min(left, screen.right - width), screen.left);
    top = std::max(std::min(top, screen.bottom - height), screen.top);
    return CRect(left, top, left + width, top + height);
}

}  // namespace

CRect placeBoxNextTo(const CRect& control, CCoord width, CCoord height, const CRect& screen, CCoord gap) {
    const CCoord left = control.left + (control.width() - width) / 2;
    const CCoord below = control.bottom + gap;
    const CCoord above = control.top - gap - height;
    // Below when it fits there, else above when that fits, else where more of it shows.
    CCoord top = below;
    if (below + height > screen.bottom &&
        (above >= screen.top || control.top - screen.top > screen.bottom - control.bottom))
        top = above;
    return keptOnScreen(left, top, width, height, screen);
}

CRect placeBoxAt(const CPoint& centre, CCoord width, CCoord height, const CRect& screen) {
    return keptOnScreen(centre.h - width / 2, centre.v - height / 2, width, height, screen);
}
